// Descriptions through the real binary: kestran2 SCAN with a text configuration
// whose Unpack line runs unzip, and one whose unpacker fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/scan_sandbox.h"
#include "support/run_program.h"

namespace {

// The start of the log line for a failed program, up to where its status goes.
std::string FailurePrefix(const std::string& program) { return program + " failed with exit status "; }

// Builds the language file as 27 entries back to back, each one length byte followed by its text
// with no terminator. "ENTRY0%ENTER" is 12 characters, so it goes in as a byte of value 12 and
// then the text. One byte holds the length, so an entry can't exceed 255 bytes.
std::string LanguageFile() {
  std::vector<std::string> entries(27);
  for (int i = 0; i < 27; ++i) entries[i] = "ENTRY" + std::to_string(i) + "%ENTER";
  // Entry 10 has a wording of its own because a test below looks for "NEW tool.zip" in the log.
  entries[10] = "NEW %2S%ENTER";
  std::string bytes;
  for (const auto& e : entries) bytes += static_cast<char>(e.size()) + e;
  return bytes;
}

// A scratch node for one test. The constructor writes the language file and the configuration;
// archives must be put in area/ before RunKestran, and DescriptionOf reads files.dat, so it is
// meaningful only after the SCAN.
struct DescribeSite {
  ScratchDir dir;
  explicit DescribeSite(const std::string& unpack) {
    dir.Write("lang.lng", LanguageFile());
    // The paths are relative, so the program has to run in dir.path. The unpack text goes into its
    // line unquoted, as a user would type it.
    dir.Write("kestran2.cfg",
              "LengFile lang.lng\r\nLogFile run.log\r\nVisual NONE\r\nAreaInfo files.dat\r\n"
              "AreaTemp files.tmp\r\nTempPath tmp\r\nArea area/*.* MAIN\r\n"
              "Unpack .ZIP ? " + unpack + "\r\nComment ARCH %1S\r\nComment ELSE Unknown\r\n");
  }
  void Zip(const std::string& archive, const std::string& member, const std::string& contents) {
    dir.Write("src/" + member, contents);
    // This creates area/ first, since zip does not make the directory its archive goes into.
    dir.Write("area/.keep", "");
    // Running from src stores the member under its bare name, without a src/ prefix.
    std::string command = "cd " + ShellQuote(dir.File("src")) + " && zip -q -X " +
                          ShellQuote(dir.File("area/" + archive)) + " " + ShellQuote(member);
    ASSERT_EQ(RunShell(command), 0) << command;
  }
  std::string DescriptionOf(const std::string& name) { return StoredDescription(dir.Read("files.dat"), name); }
};

TEST(DescribeE2e, ScanUnpacksFileIdDizWithUnzip) {
  DescribeSite site("unzip -o -C -j %ARCHIVE %FILE");
  // The inner line break must survive in the stored description, while the trailing empty lines
  // are dropped.
  site.Zip("tool.zip", "FILE_ID.DIZ", "The tool\r\nversion 2\r\n\r\n");
  // The space, semicolon and $( ) check that the archive name reaches unzip as one argument, and
  // the lower-case member that the case of the name doesn't matter.
  site.Zip("a;b $(x).zip", "file_id.diz", "Odd name\r\n");
  ProgramResult run = RunKestran(site.dir.path, {"SCAN"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(site.DescriptionOf("tool.zip"), "The tool\r\nversion 2");
  EXPECT_EQ(site.DescriptionOf("a;b $(x).zip"), "Odd name");
  EXPECT_EQ(run.output.find("inflating"), std::string::npos) << "the unpacker's output is captured";
  EXPECT_FALSE(site.dir.Exists("tmp/file_id.diz")) << "the temporary directory is emptied";
}

TEST(DescribeE2e, FailingUnpackerIsLoggedAndTheNextRuleDescribes) {
  DescribeSite site("unzip -o -C -j %ARCHIVE %FILE");
  site.dir.Write("area/broken.zip", "PK but not an archive");
  site.dir.Write("area/other.zip", "also broken");
  ProgramResult run = RunKestran(site.dir.path, {"SCAN"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(site.DescriptionOf("broken.zip"), "Unknown");
  EXPECT_EQ(site.DescriptionOf("other.zip"), "Unknown");
  std::string log = site.dir.Read("run.log");
  size_t first = log.find(FailurePrefix("unzip"));
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find(FailurePrefix("unzip"), first + 1), std::string::npos) << "one line for each run";
  EXPECT_NE(log.find("broken.zip", first), std::string::npos) << "the last output lines follow";
}

// unzip exits with 11 when one of the names asked for is not in the archive
// (here the .inf file): it gave the description all the same, so no log line.
TEST(DescribeE2e, AnUnpackerThatGaveADescriptionFileIsNotLoggedAsFailing) {
  DescribeSite site("unzip -o -C -j %ARCHIVE %FILE");
  site.Zip("tool.zip", "FILE_ID.DIZ", "The tool\r\n");
  // The broken archive supplies the one failure line expected, so a second one could only come
  // from tool.zip.
  site.dir.Write("area/broken.zip", "PK but not an archive");
  ProgramResult run = RunKestran(site.dir.path, {"SCAN"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(site.DescriptionOf("tool.zip"), "The tool");
  std::string log = site.dir.Read("run.log");
  size_t first = log.find(FailurePrefix("unzip"));
  ASSERT_NE(first, std::string::npos) << "the broken archive is logged\n" << log;
  EXPECT_EQ(log.find(FailurePrefix("unzip"), first + 1), std::string::npos) << log;
  EXPECT_LT(first, log.find("NEW tool.zip")) << "the line is broken.zip's\n" << log;
}

// The archive is valid, so only the absent program can cause the failure. Unlike an unpacker that
// runs and fails, which ends in exit code 0 and "Unknown", this gives exit code 2.
TEST(DescribeE2e, MissingUnpackerDoesNotHang) {
  DescribeSite site("kestran-no-such-unpacker %ARCHIVE %FILE");
  site.Zip("tool.zip", "file_id.diz", "never read");
  ProgramResult run = RunKestran(site.dir.path, {"SCAN"});
  // Not "Unknown" for good: the next SCAN, with the unpacker installed, tries again.
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_EQ(site.DescriptionOf("tool.zip"), "<not stored>");
  EXPECT_NE(site.dir.Read("run.log").find(FailurePrefix("kestran-no-such-unpacker")), std::string::npos)
      << site.dir.Read("run.log");
}

}  // namespace
