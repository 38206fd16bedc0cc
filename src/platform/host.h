// Small host services for code above the platform layer: sleeping, the
// environment, and path facts (canonical form, home directory, root).
// Paths in and out are CP866, like every text inside the program.
#pragma once

void SleepMilliseconds(int milliseconds);
// Length of the start-up error pause: about three seconds, or the value of the
// environment variable KESTRAN_PAUSE_MS (tests use a short one).
int ErrorPauseMilliseconds();

// The whole number an environment setting holds, or fallback when it is unset,
// is no whole number or lies below least.
long EnvironmentNumber(const char* name, long least, long fallback);
// Sleeps the milliseconds the environment variable holds, none when it is
// unset: tests widen so a moment where a signal or another thread could step in.
void PauseWhenTestsAsk(const char* variable);

// The absolute path with ".", "..", repeated "/" and symbolic links resolved,
// relative paths taken from the current directory. Components that do not exist
// yet are appended as written (lexically normalised). Returns the length, or -1
// when the path is empty, too long for out, or not representable.
int CanonicalPath(const char* path, char* out, int size);
// The user's home directory ($HOME, else the password database), canonical.
// Returns the length, or -1 when there is none.
int HomeDirectory(char* out, int size);
// True for "/" (and paths that name it, such as "//" or "/.."), after canonical form.
bool IsFileSystemRoot(const char* path);
// 1 when the two paths lie on one file system (a rename can move one to the
// other), 0 when not, -1 when one cannot be examined. A name that does not
// exist yet is taken as its directory.
int OnOneFileSystem(const char* first, const char* second);
// True when the file system that holds path has no room left for this user
// (no free block or no free inode); false when it cannot be examined.
bool FileSystemFull(const char* path);
// True when path itself is a symbolic link (the link is not followed).
bool IsSymbolicLink(const char* path);

// Process settings made once at start: a write beyond a file-size limit fails
// with an error the caller handles (the new file is removed) instead of killing
// the process half-way through a database or a list; SIGTERM, SIGINT and SIGHUP
// end the process cleanly (platform/end_signals.h); big blocks of memory go back
// to the host when freed (platform/memory.h).
void PrepareHostProcess();
