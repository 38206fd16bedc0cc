// Code page 866 at the host boundary: every text inside the program is CP866;
// paths, the log and plain stdout lines are in the host encoding, the terminal
// shows Unicode glyphs.
#pragma once
#include <cstdint>

// Converts a zero-terminated text into out (size bytes including the zero).
// Both return the length written without the zero, or -1 when a character
// cannot be represented in the target encoding, the input is not valid in
// its encoding, or out is too small (out then holds no usable text).
// The host encoding is the locale's codeset (UTF-8 when the locale is C/POSIX).
int Cp866ToHost(const char* text, char* out, int size);
int HostToCp866(const char* text, char* out, int size);

// Like HostToCp866, but a character that CP866 cannot hold (or a byte that is
// not valid in the host encoding) becomes "?", and a text too long is cut.
// For showing a name that cannot be used, e.g. in a log line.
int HostToCp866Shown(const char* text, char* out, int size);

// The glyph a screen cell shows for a CP866 byte: box drawing, pseudo-graphics,
// Cyrillic, and the IBM-PC pictures for 01-1F and 7F (00 shows as a space).
uint32_t Cp866ToUnicode(uint8_t c);

// Text conversion to UTF-8, whatever the locale: control bytes stay control
// characters (line breaks remain line breaks), all others as Cp866ToUnicode.
// Returns the length without the zero, -1 when out is too small.
int Cp866ToUtf8(const char* text, char* out, int size);

// The CP866 byte of a Unicode character (typed Cyrillic letters, pasted box
// drawing or IBM-PC pictures), -1 when code page 866 has none.
int UnicodeToCp866(uint32_t codepoint);

// True when bytes[0 .. length) is valid UTF-8 holding at least one character of
// two bytes or more: a text written on a UTF-8 host, not in CP866 (whose
// Cyrillic letters and pseudo-graphics are almost never valid UTF-8).
bool IsMultibyteUtf8(const char* bytes, int length);
// UTF-8 bytes[0 .. length) as CP866 into out (room for length bytes; zero bytes
// and line breaks stay); a character CP866 lacks becomes "?". Returns the bytes
// written.
int Utf8BytesToCp866(const char* bytes, int length, char* out);

// The host codeset in use ("UTF-8", "KOI8-R", ...).
const char* HostCodeset();
// True when the host codeset is UTF-8 (however its name is spelled).
bool HostCodesetIsUtf8();
// The UTF-8 form of a Unicode code point below 110000h into bytes; the count.
int EncodeUtf8(uint32_t codepoint, char bytes[4]);
// Replaces the codeset found from the locale; nullptr goes back to the locale's.
// For tests and for a host whose locale is not what its file names use.
void SetHostCodeset(const char* codeset);
