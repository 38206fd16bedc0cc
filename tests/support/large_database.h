// An area database made in the test from the stored layout, for runs of BUILD on
// an area larger than a directory tree in a test could be.
#pragma once
#include <cstdint>
#include <string>

// One area "BIG" with path "big/*.*" and count records named f000000 ... of one
// byte each, without descriptions.
std::string LargeDatabase(uint32_t count);
