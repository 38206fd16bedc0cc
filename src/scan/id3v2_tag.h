// The texts of an ID3 version 2.3 or 2.4 tag, the tag at the start of an MP3
// file, in CP866.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct Id3Texts {
  std::string title, artist, album, year;
};

// The bytes the header at data (10 bytes) says the whole tag takes, header
// included; 0 when data starts no version 2.3 or 2.4 tag.
size_t Id3v2TagSize(const uint8_t* data, size_t size);

// Reads the title (TIT2), artist (TPE1), album (TALB) and year (TYER, or the
// first four characters of TDRC) of the tag in data[0 .. size), the file's
// first bytes (a tag cut off there is read as far as it goes). Latin-1 texts
// are taken byte for byte, UTF-16 and UTF-8 ones converted to CP866 ("?" for
// what it lacks); compressed and encrypted frames are passed over. True when
// one of the four frames was found.
bool ReadId3v2Texts(const uint8_t* data, size_t size, Id3Texts* texts);
