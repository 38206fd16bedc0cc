/*
 * One flag keeps any failure until the next clear.
 */
#include "core/console/command_status.h"

namespace {

bool failed = false;

}  // namespace

void MarkCommandFailed() { failed = true; }

void ClearCommandFailed() { failed = false; }

bool CommandFailed() { return failed; }
