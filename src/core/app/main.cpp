// Entry point: start-up, then the command.
#include "core/app/dispatch.h"

int main(int argc, char** argv) { return KestranMain(argc, argv); }
