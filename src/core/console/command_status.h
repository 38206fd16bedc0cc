// Whether the console command running now failed at its job (a list, database
// or kestran2.dat not written or not put in place, a SCAN that could not run).
// The run goes on with the next command; the process then exits with status 2.
#pragma once

// Called where the failure is reported; the message names the file and reason.
void MarkCommandFailed();
// Starts a command: forgets the failure of the one before.
void ClearCommandFailed();
bool CommandFailed();
