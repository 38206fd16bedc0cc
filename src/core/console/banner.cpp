/*
 * Puts the banner's three rows out in two ways: straight into text screen cells at fixed columns,
 * or as console pieces that follow one another from the write position. The padding helpers give a
 * piece a set width, so that the next one starts, or the text ends, where it should. For the log
 * the console path joins split rows first, since each ConsoleWrite makes a log line of its own.
 */
#include "core/console/banner.h"

#include "core/console/console.h"
#include "platform/strings.h"
#include "platform/text_screen.h"

const char kBannerTitle[] = "KESTRAN 2.0";
const char kBannerTagline[] = "File lists for your BBS";
const char kBannerOwnership[] = "KESTRAN 2 file-list generator, written by the KESTRAN developers";
const char kBannerRights[] = "Free software, no warranty";

namespace {
constexpr int kPadSize = 256;

void WriteCells(int column, int row, const char* text, int attribute) {
  TextWrite(column, row, text, StringLength(text), static_cast<uint8_t>(attribute));
}
}  // namespace

const char* BuildDate() { return __DATE__; }
const char* BuildTime() { return __TIME__; }

// Text longer than width is cut; out needs width + 1 bytes. The 11-character title at width 54
// gets 43 blanks and its zero at out[54].
void PadRight(char* out, const char* text, int width) {
  int length = StringLength(text);
  if (width > kPadSize - 1) width = kPadSize - 1;
  if (length > width) length = width;
  StringCopyN(out, text, length);
  for (int i = length; i < width; ++i) out[i] = ' ';
  out[width > length ? width : length] = 0;
}

void PadLeft(char* out, const char* text, int width) {
  int length = StringLength(text);
  if (width > kPadSize - 1) width = kPadSize - 1;
  if (length > width) length = width;
  // The 26-character rights notice in 45 columns gets 19 blanks.
  int blanks = width - length;
  for (int i = 0; i < blanks; ++i) out[i] = ' ';
  StringCopyN(out + blanks, text, length);
}

void WriteScreenBanner() {
  char padded[kPadSize];
  PadRight(padded, kBannerTitle, kBannerTitleWidth);
  WriteCells(0, 0, padded, 15);
  WriteCells(kBannerTaglineColumn, 0, kBannerTagline, 11);
  PadRight(padded, kBannerOwnership, kTextColumns);
  WriteCells(0, 1, padded, 14);
  // Each column is the sum of the lengths before it: 12, then 12 + 11 = 23, then 23 + 4 = 27.
  WriteCells(0, 2, "Compiled on ", 9);
  WriteCells(12, 2, BuildDate(), 9);
  WriteCells(23, 2, " at ", 9);
  WriteCells(27, 2, BuildTime(), 9);
  PadLeft(padded, kBannerRights, kTextColumns - kBannerRightsColumn);
  WriteCells(kBannerRightsColumn, 2, padded, 9);
}

// The banner is shown in its colours piece by piece; the log gets its three
// rows as the screen shows them.
void WriteConsoleBanner() {
  char line[kPadSize];
  char row[2 * kPadSize];
  PadRight(line, kBannerTitle, kBannerTitleWidth);
  ConsoleShow(line, 15);
  LogLine(StringAppend(StringCopy(row, line), kBannerTagline));
  StringCopy(line, kBannerTagline);
  ConsoleShow(StringAppend(line, "\n\r"), 11);
  StringCopy(line, kBannerOwnership);
  // This row is a single piece, so ConsoleWrite can log it as well.
  ConsoleWrite(StringAppend(line, "\n\r"), 14);
  ConsoleShow("Compiled on ", 9);
  ConsoleShow(BuildDate(), 9);
  ConsoleShow(" at ", 9);
  ConsoleShow(BuildTime(), 9);
  // The date and time end at column 35, so the notice ends at the last column
  // here as it does on the start-up screen.
  PadLeft(line, kBannerRights, kTextColumns - kBannerRightsColumn);
  StringAppend(StringAppend(StringAppend(StringAppend(StringCopy(row, "Compiled on "), BuildDate()), " at "),
                            BuildTime()),
               line);
  LogLine(row);
  ConsoleShow(StringAppend(line, "\n\r"), 9);
}
