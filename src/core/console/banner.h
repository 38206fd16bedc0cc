// The program's banner: title, tagline, ownership line, build date and rights.
#pragma once

extern const char kBannerTitle[];      // "KESTRAN 2.0"
extern const char kBannerTagline[];    // 23 columns, to the end of row 0
extern const char kBannerOwnership[];  // the ownership line, without padding
extern const char kBannerRights[];     // the rights notice, without padding
constexpr int kBannerTitleWidth = 54;
constexpr int kBannerTaglineColumn = 57;
constexpr int kBannerRightsColumn = 35;  // right-aligned from here to column 79

const char* BuildDate();  // 11 characters, "Mmm dd yyyy"
const char* BuildTime();  // 8 characters, "hh:mm:ss"

// Writes text padded with blanks to width (at most 255) into out.
void PadRight(char* out, const char* text, int width);
void PadLeft(char* out, const char* text, int width);

// The banner on the start-up screen, rows 0 to 2.
void WriteScreenBanner();
// The banner through ConsoleWrite, as console mode starts with it.
void WriteConsoleBanner();
