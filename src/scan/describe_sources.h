// The description sources of the Comment rules that read a file of their own.
#pragma once

// Reads from the open handle at most capacity - 1 bytes into buffer and puts a
// zero after them. Returns the count read.
int ReadBounded(int handle, char* buffer, int capacity);

// The ".MP3" rule: the ID3 version 1 tag at the end of the file at path, its
// four texts given to format. 1 when descriptionBuffer was set, 0 when the file
// has no tag (or cannot be read).
int DescribeFromId3Tag(const char* path, const char* format);
