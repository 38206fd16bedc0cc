// The Unpack and Pack lines that the manual page and the README give for the
// Debian archivers, run by the real kestran2 on real archives: each unpacker
// finds a FILE_ID.DIZ written in capitals, each packer makes an archive its own
// tool reads back. An archiver that is not installed is skipped with a line
// saying so.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"

namespace {

const char kDiz[] = "Tool 1.0 - a small test tool\r\nfor every archiver\r\n";
const char kDescription[] = "Tool 1.0 - a small test tool\r\nfor every archiver";

bool Installed(const std::string& program) { return RunShell("command -v " + program + " >/dev/null 2>&1") == 0; }

uint16_t Crc16(const std::string& data) {
  uint16_t crc = 0;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

void PutLittleEndian(std::string* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An LZH archive of stored (-lh0-) members with level-0 headers, as DOS LHA
// wrote them: Debian has a reader for LZH archives, but no writer without Java.
std::string LzhArchive(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string archive;
  for (const auto& [name, data] : members) {
    std::string body = "-lh0-";
    PutLittleEndian(&body, static_cast<uint32_t>(data.size()), 4);
    PutLittleEndian(&body, static_cast<uint32_t>(data.size()), 4);
    PutLittleEndian(&body, 0x5A210000u, 4);  // 1 January 2025, DOS date and time
    body += '\x20';                          // archive attribute
    body += '\0';                            // header level 0
    body += static_cast<char>(name.size());
    body += name;
    PutLittleEndian(&body, Crc16(data), 2);
    unsigned sum = 0;
    for (unsigned char c : body) sum += c;
    archive += static_cast<char>(body.size());
    archive += static_cast<char>(sum & 0xFF);
    archive += body + data;
  }
  return archive + '\0';
}

// The archiver lines of the manual page as printed (its roff escapes "\-"
// undone), in their order there.
std::vector<std::string> ManualArchiverLines() {
  std::string page = ReadFileBytes(std::string(KESTRAN_SOURCE_DIR) + "/doc/kestran2.cfg.5");
  size_t start = page.find("Lines for the archivers of Debian:");
  size_t end = page.find(".fi", start);
  std::vector<std::string> lines;
  if (start == std::string::npos || end == std::string::npos) return lines;
  std::string block = page.substr(start, end - start);
  for (size_t at = 0; at < block.size();) {
    size_t next = block.find('\n', at);
    if (next == std::string::npos) next = block.size();
    std::string line = block.substr(at, next - at);
    at = next + 1;
    if (line.rfind("Unpack ", 0) != 0 && line.rfind("Pack ", 0) != 0) continue;
    for (size_t dash; (dash = line.find("\\-")) != std::string::npos;) line.erase(dash, 1);
    lines.push_back(line);
  }
  return lines;
}

// The manual's line for key (Unpack or Pack) running program; "" when none.
std::string ManualLine(const std::string& key, const std::string& program) {
  for (const std::string& line : ManualArchiverLines()) {
    std::vector<std::string> words;
    for (size_t at = 0; at < line.size();) {
      size_t blank = line.find(' ', at);
      if (blank == std::string::npos) blank = line.size();
      words.push_back(line.substr(at, blank - at));
      at = blank + 1;
    }
    if (words.size() > 3 && words[0] == key && words[3] == program) return line;
  }
  return "";
}

TEST(ArchiverRecipesE2e, TheReadmeGivesTheManualPagesLines) {
  std::vector<std::string> manual = ManualArchiverLines();
  ASSERT_EQ(manual.size(), 9u);
  std::string readme = ReadFileBytes(std::string(KESTRAN_SOURCE_DIR) + "/README.md");
  for (const std::string& line : manual) EXPECT_NE(readme.find("\n" + line + "\n"), std::string::npos) << line;
}

struct Unpacker {
  const char* name;      // shown in the test's name
  const char* program;   // must be installed; its Unpack line is the manual page's
  const char* maker;     // shell command in the work directory making "archive" (empty: the LZH writer)
  const char* archive;   // its file name
};
// Shown by its name where GoogleTest lists the parameter.
void PrintTo(const Unpacker& row, std::ostream* out) { *out << row.name; }

const Unpacker kUnpackers[] = {
    {"unzip", "unzip", "zip -q -X archive.zip FILE_ID.DIZ tool.exe", "tool.zip"},
    {"unzip_folder", "unzip", "zip -q -X archive.zip docs/FILE_ID.DIZ tool.exe", "tool.zip"},
    {"sevenzip", "7z", "7z a -bso0 -bsp0 archive.7z docs/FILE_ID.DIZ tool.exe", "tool.7z"},
    {"arj", "arj", "arj a -y archive.arj FILE_ID.DIZ tool.exe >/dev/null", "tool.arj"},
    {"lha", "lha", "", "tool.lzh"},
    {"unar", "unar", "zip -q -X archive.zip FILE_ID.DIZ tool.exe", "tool.zip"},
};

class Site {
 public:
  ScratchDir dir;
  Site() {
    dir.Write("english.lng", ReadFileBytes(std::string(KESTRAN_DATA_DIR) + "/english.lng"));
    RunShell("mkdir -p " + ShellQuote(dir.File("tmp")) + " " + ShellQuote(dir.File("area")));
  }
  void Configure(const std::string& lines) {
    dir.Write("kestran2.cfg",
              "AreaInfo areas.dat\nAreaTemp areas.tmp\nTempPath tmp\nLengFile english.lng\n"
              "LogFile kestran2.log\nVisual NONE\nArea area/*.* FILES\n" + lines);
  }
  std::string Log() { return dir.Read("kestran2.log"); }
};

class UnpackerE2e : public ::testing::TestWithParam<Unpacker> {};

TEST_P(UnpackerE2e, FindsAFileIdDizInCapitals) {
  const Unpacker& u = GetParam();
  if (!Installed(u.program)) GTEST_SKIP() << u.program << " is not installed: its Unpack line is not tested";
  Site site;
  site.dir.Write("work/FILE_ID.DIZ", kDiz);
  site.dir.Write("work/docs/FILE_ID.DIZ", kDiz);
  site.dir.Write("work/tool.exe", "MZ tool");
  std::string made = site.dir.File(std::string("area/") + u.archive);
  if (u.maker[0] == 0) {
    site.dir.Write(std::string("area/") + u.archive, LzhArchive({{"FILE_ID.DIZ", kDiz}, {"TOOL.EXE", "MZ tool"}}));
  } else {
    std::string extension = std::string(u.archive).substr(std::string(u.archive).rfind('.'));
    ASSERT_EQ(RunShell("cd " + ShellQuote(site.dir.File("work")) + " && " + u.maker + " && mv archive" + extension +
                       " " + ShellQuote(made)),
              0)
        << u.maker;
  }
  std::string unpackLine = ManualLine("Unpack", u.program);
  ASSERT_NE(unpackLine, "") << u.program;
  site.Configure(unpackLine + "\nComment ARCH %1S\nComment ELSE none\n");
  ProgramResult run = RunKestran(site.dir.path, {"SCAN"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  StoredDatabase db = ParseDatabase(site.dir.Read("areas.dat"));
  ASSERT_EQ(db.areas.size(), 1u);
  ASSERT_EQ(db.areas[0].files.size(), 1u) << site.Log();
  EXPECT_EQ(db.areas[0].files[0].description, kDescription) << site.Log();
  EXPECT_EQ(site.Log().find("failed"), std::string::npos) << site.Log();
  EXPECT_EQ(site.Log().find("were ignored"), std::string::npos) << site.Log();
}

INSTANTIATE_TEST_SUITE_P(Debian, UnpackerE2e, ::testing::ValuesIn(kUnpackers),
                         [](const ::testing::TestParamInfo<Unpacker>& info) { return std::string(info.param.name); });

struct Packer {
  const char* name;
  const char* program;  // its Pack line is the manual page's
  const char* archive;
  const char* lister;  // prints the member soft.txt to stdout; %A is the archive
};
// Shown by its name where GoogleTest lists the parameter.
void PrintTo(const Packer& row, std::ostream* out) { *out << row.name; }

const Packer kPackers[] = {
    {"zip", "zip", "soft.zip", "unzip -p %A soft.txt"},
    {"sevenzip", "7z", "soft.7z", "7z e -so %A"},
    {"arj", "arj", "soft.arj", "arj p -y %A soft.txt"},
};

class PackerE2e : public ::testing::TestWithParam<Packer> {};

TEST_P(PackerE2e, PacksTheListTwice) {
  const Packer& p = GetParam();
  if (!Installed(p.program)) GTEST_SKIP() << p.program << " is not installed: its Pack line is not tested";
  Site site;
  site.dir.Write("area/readme.txt", "Read me first\r\n");
  std::string packLine = ManualLine("Pack", p.program);
  ASSERT_NE(packLine, "") << p.program;
  std::string packer = packLine.substr(5, packLine.find(' ', 5) - 5);
  site.Configure(packLine + "\nComment .TXT %1S\nFileList " + packer + " lists/soft.txt lists/" +
                 p.archive + " ALL F\nCntArea F {%LFILE %COMM%ENTER}\n");
  RunShell("mkdir -p " + ShellQuote(site.dir.File("lists")));
  // The second BUILD packs into the archive the first one made.
  for (int run = 0; run < 2; ++run) {
    ProgramResult result = RunKestran(site.dir.path, {run == 0 ? "SCAN" : "BUILD", "BUILD"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
  }
  EXPECT_FALSE(site.dir.Exists("lists/soft.txt")) << site.Log();
  std::string lister = p.lister;
  lister.replace(lister.find("%A"), 2, ShellQuote(site.dir.File(std::string("lists/") + p.archive)));
  ASSERT_EQ(RunShell(lister + " > " + ShellQuote(site.dir.File("unpacked.txt")) + " 2>/dev/null"), 0) << lister;
  std::string list = site.dir.Read("unpacked.txt");
  EXPECT_NE(list.find("readme.txt Read me first"), std::string::npos) << list;
  EXPECT_EQ(site.Log().find("failed"), std::string::npos) << site.Log();
  EXPECT_EQ(site.Log().find("were ignored"), std::string::npos) << site.Log();
}

INSTANTIATE_TEST_SUITE_P(Debian, PackerE2e, ::testing::ValuesIn(kPackers),
                         [](const ::testing::TestParamInfo<Packer>& info) { return std::string(info.param.name); });

}  // namespace
