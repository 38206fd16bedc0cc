// Directories the program empties (TempPath and the unpackers' directories in
// it): whether one may be trusted, and the emptying itself, which never goes
// through a symbolic link. Another user who can write beside such a directory
// can put a link in its place at any time, so the checks that matter are made
// on the opened directory, and every entry is removed relative to it.
#pragma once

enum class DirectoryTrust {
  Missing,           // nothing of that name (it may be made)
  Trusted,           // a real directory of this user (or root) that only its owner can write
  SymbolicLink,      // the name itself is a link
  NotADirectory,
  OtherOwner,        // another user's directory
  WritableByOthers,  // its group or everybody may write into it
};

// How the directory at path stands; its last component is not followed.
DirectoryTrust CheckOwnDirectory(const char* path);
// Makes the directory with permission for its owner only (an existing one is left).
void MakeOwnDirectory(const char* path);
// Deletes everything inside the directory at path, depth-first, at most
// maxDepth levels down. The directory is opened without following a link and
// must be a directory; each entry is examined and removed relative to its
// directory's descriptor, so a link inside is removed as a link and never
// entered. keep, when given, names entries of the top level that stay.
// 0, or -1 when path is no directory that can be opened that way or the opened
// directory is not Trusted (another user's, or others may write into it).
int ClearOwnDirectory(const char* path, bool (*keep)(const char* name), int maxDepth);
