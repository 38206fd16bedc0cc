// In-process SCAN runs in a scratch directory with a configuration built in
// code, and an independent reader of the area database written from its byte
// layout (not the program's own reader).
#pragma once
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/console_visual.h"
#include "config/config.h"
#include "config/config_files.h"
#include "core/console/console.h"
#include "core/console/messages.h"
#include "core/process/start_dir.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "scan/area_database.h"
#include "scan/scan.h"
#include "support/run_program.h"

// One file record: a 16-byte head with the four time and date words, the size, two one-byte name
// lengths and a two-byte description length, followed by the three texts without terminators.
struct StoredFile {
  uint16_t fileTime, fileDate, reservedTime, reservedDate;
  uint32_t size;
  std::string longName, shortName, description;
};

// One area: a 14-byte head, then the lengths and the texts of its names and paths. blockOffset
// counts from the first byte of the database, and files stays empty until the second pass of
// ParseDatabase.
struct StoredArea {
  uint32_t fileCount, totalSize, blockOffset;
  std::vector<std::string> names, paths;
  std::vector<StoredFile> files;
};

// Look at whole before areas: a parse that ran out of bytes still returns the areas it had
// collected up to then.
struct StoredDatabase {
  bool whole = false;  // every count and length stayed inside the bytes
  std::vector<StoredArea> areas;
};

// Builds the number from its highest byte down, so the bytes 34 12 (hex) give 0x1234. The cast to
// uint8_t keeps a byte of 0x80 or more from being sign-extended over the others. The range is not
// checked here; ParseDatabase asks need() first.
inline uint32_t LittleEndian(const std::string& bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Walks the bytes in two passes, since the heads of all areas are read before any file block: the
// first pass collects the areas, the second jumps to each blockOffset. Running out of bytes
// returns at once with whole still false.
inline StoredDatabase ParseDatabase(const std::string& bytes) {
  StoredDatabase db;
  size_t at = 0;
  auto need = [&](size_t n) { return at + n <= bytes.size(); };
  if (!need(2)) return db;
  // The count is read as signed: FF FF gives -1, the loop does not run, and the result is a whole
  // database without areas.
  int count = static_cast<int16_t>(LittleEndian(bytes, 0, 2));
  at = 2;
  for (int a = 0; a < count; ++a) {
    if (!need(14)) return db;
    StoredArea area;
    area.fileCount = LittleEndian(bytes, at, 4);
    area.totalSize = LittleEndian(bytes, at + 4, 4);
    area.blockOffset = LittleEndian(bytes, at + 8, 4);
    int names = static_cast<uint8_t>(bytes[at + 12]);
    int paths = static_cast<uint8_t>(bytes[at + 13]);
    at += 14;
    if (!need(names + paths)) return db;
    std::vector<int> lengths;
    // The lengths of all names and paths stand together ahead of the texts, so they are gathered
    // before the first text is cut.
    for (int i = 0; i < names + paths; ++i) lengths.push_back(static_cast<uint8_t>(bytes[at + i]));
    at += names + paths;
    for (int i = 0; i < names + paths; ++i) {
      if (!need(lengths[i])) return db;
      (i < names ? area.names : area.paths).push_back(bytes.substr(at, lengths[i]));
      at += lengths[i];
    }
    db.areas.push_back(area);
  }
  for (StoredArea& area : db.areas) {
    at = area.blockOffset;
    for (uint32_t f = 0; f < area.fileCount; ++f) {
      if (!need(16)) return db;
      StoredFile file;
      file.fileTime = LittleEndian(bytes, at, 2);
      file.fileDate = LittleEndian(bytes, at + 2, 2);
      file.reservedTime = LittleEndian(bytes, at + 4, 2);
      file.reservedDate = LittleEndian(bytes, at + 6, 2);
      file.size = LittleEndian(bytes, at + 8, 4);
      size_t longLength = static_cast<uint8_t>(bytes[at + 12]);
      size_t shortLength = static_cast<uint8_t>(bytes[at + 13]);
      size_t descriptionLength = LittleEndian(bytes, at + 14, 2);
      at += 16;
      if (!need(longLength + shortLength + descriptionLength)) return db;
      file.longName = bytes.substr(at, longLength);
      file.shortName = bytes.substr(at + longLength, shortLength);
      file.description = bytes.substr(at + longLength + shortLength, descriptionLength);
      at += longLength + shortLength + descriptionLength;
      area.files.push_back(file);
    }
  }
  db.whole = true;
  return db;
}

// The description stored for name in the first area of the database bytes;
// "<no database>" when they are not whole, "<not stored>" when name is missing.
inline std::string StoredDescription(const std::string& bytes, const std::string& name) {
  StoredDatabase db = ParseDatabase(bytes);
  if (!db.whole || db.areas.empty()) return "<no database>";
  for (const StoredFile& file : db.areas[0].files) {
    if (file.longName == name) return file.description;
  }
  return "<not stored>";
}

// Every head's numbers agree with its block.
inline void ExpectConsistent(const StoredDatabase& db) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(db.whole);
  for (const StoredArea& area : db.areas) {
    // Summed in 64 bits, so sizes adding up past 4 GB show as a mismatch instead of wrapping round
    // to a matching 32-bit total.
    uint64_t total = 0;
    for (const StoredFile& file : area.files) total += file.size;
    EXPECT_EQ(area.files.size(), area.fileCount);
    EXPECT_EQ(total, area.totalSize);
  }
}

inline std::vector<std::string> FileNames(const StoredArea& area) {
  std::vector<std::string> names;
  for (const StoredFile& file : area.files) names.push_back(file.longName);
  return names;
}

// A scratch directory that is the working directory and startDir for the test,
// a configuration with AreaInfo, AreaTemp, TempPath and a log, and the
// messages of SCAN in the language table.
class ScanSandbox : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string previousDirectory;
  char* savedLang[30] = {};
  int savedLangCount = 0;
  std::optional<std::string> savedTimeZone;
  std::string savedStartDir;
  int savedVisualMode = 0;

  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) savedTimeZone = zone;
    savedStartDir = startDir;
    savedVisualMode = Config.visualMode;
    // With UTC as the local zone, local file times do not depend on the machine and agree with the
    // UTC times given to MakeFile.
    setenv("TZ", "UTC", 1);
    tzset();
    char here[4096];
    previousDirectory = getcwd(here, sizeof here) ? here : "/";
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    StringCopy(startDir, dir.path.c_str());
    ResetConfig();
    UseVisual(-1);
    Config.areaInfo = NewConfigText("areas.dat");
    Config.areaTemp = NewConfigText("areas.tmp");
    Config.tempPath = NewConfigText("work");
    DirMake("work");
    logHandle = FileCreate("scan.log");
    logName = "scan.log";
    // The index is the message number; the leading nulls only pad it, and just entries 9 to 12 are
    // copied.
    static const char* texts[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, "AREA %1S", "NEW %1S %2S",
                                  "DONE %1S", "STOPPED %1S"};
    for (int i = 0; i < 30; ++i) savedLang[i] = LangTable[i];
    savedLangCount = langCount;
    for (int i = 9; i <= 12; ++i) LangTable[i] = const_cast<char*>(texts[i]);
    LangTable[18] = const_cast<char*>("Stop scanning? (Y/N)");
    // Raised if it is lower but never lowered, so that the count covers entries 9 to 12 and 18.
    if (langCount < 27) langCount = 27;
  }

  void TearDown() override {
    for (int i = 0; i < 30; ++i) LangTable[i] = savedLang[i];
    langCount = savedLangCount;
    if (logHandle != -1) FileClose(logHandle);
    logHandle = -1;
    logName.clear();
    ResetConfig();
    // Runs after ResetConfig, so that the load does not start from the test's settings, and before
    // the last chdir, so that relative names still mean the scratch directory.
    LoadAreaDatabase();
    ReleaseAreaFiles();
    UseVisual(savedVisualMode);
    StringCopy(startDir, savedStartDir.c_str());
    if (savedTimeZone) setenv("TZ", savedTimeZone->c_str(), 1);
    else unsetenv("TZ");
    tzset();
    if (chdir(previousDirectory.c_str()) != 0) ADD_FAILURE() << "cannot return to " << previousDirectory;
  }

  static ConfigLine Line(std::initializer_list<const char*> words) {
    ConfigLine line;
    // Each word is allocated because SetElseText and ClearAreas hand words to FreeConfigText.
    // Callers must pass no more words than w has room for.
    for (const char* word : words) line.w[line.wordCount++] = NewConfigText(word);
    return line;
  }

  // Area line: path, then names.
  void AddArea(std::initializer_list<const char*> words) {
    Config.areas.lines[Config.areas.count++] = Line(words);
    Config.areaLineCount = Config.areas.count;
  }
  void AddUnpack(std::initializer_list<const char*> words) {
    Config.unpacks.lines[Config.unpacks.count++] = Line(words);
  }
  void AddComment(const char* kind, const char* format) {
    Config.comments.lines[Config.comments.count++] = Line({kind, format});
  }
  // Replaces the text of the first ELSE line, whatever its letter case, and adds a line only when
  // there is none, so repeated calls do not pile up ELSE lines.
  void SetElseText(const char* text) {
    for (int i = 0; i < Config.comments.count; ++i) {
      ConfigLine& line = Config.comments.lines[i];
      if (CompareNoCase(line.w[0], "ELSE") == 0) {
        FreeConfigText(line.w[1]);
        line.w[1] = NewConfigText(text);
        return;
      }
    }
    AddComment("ELSE", text);
  }
  void ClearAreas() {
    for (int i = 0; i < Config.areas.count; ++i) {
      for (int w = 0; w < kMaxLineWords; ++w) FreeConfigText(Config.areas.lines[i].w[w]);
      Config.areas.lines[i].wordCount = 0;
    }
    Config.areas.count = 0;
    Config.areaLineCount = 0;
  }

  // A file with the given bytes and modification time (UTC).
  void MakeFile(const std::string& name, const std::string& bytes, int year = 2001, int month = 2,
                int day = 3, int hour = 4, int minute = 5, int second = 6) {
    dir.Write(name, bytes);
    struct tm when = {};
    // struct tm counts years from 1900 and months from 0: the default date 2001-02-03 becomes 101,
    // 1, 3. timegm then reads the fields as UTC, whatever TZ says.
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    time_t stamp = timegm(&when);
    struct utimbuf times = {stamp, stamp};
    utime(dir.File(name).c_str(), &times);
  }

  // Loads first, so a second Scan in a test starts from the database the first one left on disk.
  void Scan() {
    LoadAreaDatabase();
    ScanAreas();
  }

  StoredDatabase Stored() { return ParseDatabase(dir.Read("areas.dat")); }
  std::string Log() { return dir.Read("scan.log"); }
};
