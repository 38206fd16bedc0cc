/*
 * Defines the single buffer that holds the start directory, zero-filled until written.
 */
#include "core/process/start_dir.h"

char startDir[kMaxHostPath];
