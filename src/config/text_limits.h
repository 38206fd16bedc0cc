// The byte limits of the texts kestran2.dat stores: one length byte for most,
// two for templates and description formats. The editor's text fields take the
// same limits, so nothing typed there is too long to be saved.
#pragma once

constexpr int kShortTextLimit = 255;
constexpr int kLongTextLimit = 65535;
