// The node's run lock: one lock file that every run of the program which writes
// the area database, the lists or kestran2.dat holds exclusively (flock) while
// it works. The lock goes with the process, so a run that died never blocks the
// next one. The holder writes its process id into the file for the ones that
// wait. This layer prints nothing; core/commands/run_lock.h words it for the console.
#pragma once

enum class RunLockResult {
  Taken,   // this process holds the lock now
  Busy,    // another process holds it
  Failed,  // the lock file cannot be opened or locked (LastFileError says why)
};

// Tries once, without waiting, to take the lock on the file at path (CP866;
// made when missing, never through a symbolic link). Busy gives the holder's
// process id in *holder (0 when it has not written it yet). One lock at a time:
// while this process holds one, the call takes nothing and says Taken.
RunLockResult RunLockTry(const char* path, int* holder);
// Lets the lock go (the file stays, so that no waiting run locks a deleted one).
void RunLockRelease();
bool RunLockHeld();
