// The usage screen that lists the commands.
#pragma once

// The usage screen through the console (which must be open), then a key.
void PrintUsage();
