// The node's run lock in the program's words. Every command that writes the
// area database, the lists or kestran2.dat (SCAN, BUILD, COMPILE, the editor's
// Run commands and its stores) holds it while it works, so two runs at once
// (two cron lines, a sysop's run during the nightly one) never share TempPath,
// the unpackers' directories or a file being replaced. The lock file is
// "<AreaInfo>.lock" ("kestran2.lock" without AreaInfo), relative names taken
// from the start directory.
//
// Calls nest: a Take or Try inside a held lock only counts, and the lock goes
// at the last ReleaseRunLock. Each successful Take or Try needs one Release.
#pragma once

// Takes the lock for work (a command word or a file name, for the messages).
// When another run holds it, writes "waiting for another kestran2 run (process
// N)" on the console and waits, at most KESTRAN_LOCK_WAIT seconds (default
// 600; 0 refuses at once); Esc ends the wait. False when the lock was not
// taken: a console line has said why (RunLockProblem holds the same text).
bool TakeRunLock(const char* work);
// Takes the lock only when it is free at once; writes nothing. False when
// another run holds it or it cannot be used: RunLockProblem says why.
bool TryRunLock(const char* work);
void ReleaseRunLock();
// One line (CP866, no line break) on why the last Take or Try failed.
const char* RunLockProblem();
// The lock file's path for the configuration in memory.
const char* RunLockPath();
