// The description sources of the Comment rules that read a file of their own.
#pragma once

// Reads from the open handle at most capacity - 1 bytes into buffer and puts a
// zero after them. Returns the count read.
int ReadBounded(int handle, char* buffer, int capacity);
// ReadBounded for a text a description is taken from, made CP866: a UTF-8
// byte-order mark is dropped, trailing DOS end-of-file bytes (1Ah) are removed,
// and a text that is valid UTF-8 holding multi-byte characters is converted
// (a character cut off by the capacity is left out). Anything else, CP866 and
// CP437 pseudo-graphics included, stays byte for byte. Returns the length.
int ReadDescriptionText(int handle, char* buffer, int capacity);

// The ".MP3" rule: the ID3 version 1 tag at the end of the file at path, or
// without one the ID3 version 2.3/2.4 tag at its start, its four texts given
// to format into description (kDescriptionBufferSize bytes).
// 1 when description was set, 0 when the file has no tag (or cannot be read).
int DescribeFromId3Tag(const char* path, const char* format, char* description);
