// Installation into a scratch prefix, then a node set up as the manual page
// says: the installed sample copied into an empty directory runs with the
// installed binary and data. The manual pages pass the formatter's checks.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "support/run_program.h"

namespace {

// The formatter's warnings for a manual page ("" when there are none).
std::string ManWarnings(const std::string& page, const ScratchDir& dir) {
  std::string errors = dir.File("man-warnings.txt");
  int status = RunShell("MANWIDTH=80 man --warnings -E UTF-8 -l " + ShellQuote(page) + " >/dev/null 2>" +
                        ShellQuote(errors));
  std::string text = ReadFileBytes(errors);
  if (status != 0 && text.empty()) text = "man exited with status " + std::to_string(status);
  return text;
}

TEST(ManualPages, PassTheFormattersChecks) {
  if (RunShell("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed: the pages are not checked";
  ScratchDir dir;
  for (const char* page : {"kestran2.1", "kestran2.cfg.5"}) {
    std::string path = std::string(KESTRAN_SOURCE_DIR) + "/doc/" + page;
    EXPECT_EQ(ManWarnings(path, dir), "") << page;
    // Every key of the configuration stands in a heading of the page of the file.
    if (std::string(page) == "kestran2.cfg.5") {
      std::string source = ReadFileBytes(path);
      for (const char* key : {"AreaInfo", "AreaTemp", "TempPath", "DOSShell", "LengFile", "FontFile", "CursorFile",
                              "LogFile", "PaperFile", "PakFile", "Visual", "Param", "Pack", "Unpack", "FileList",
                              "Area", "Tosser", "Comment", "CutComm", "BegList", "EndList", "BegArea", "CntArea",
                              "EndArea"}) {
        EXPECT_TRUE(std::regex_search(source, std::regex(std::string("\\n\\.B[IR]? .*\\b") + key + "\\b"))) << key;
      }
    }
  }
}

TEST(InstallE2e, TheInstalledSampleRunsInAnEmptyNodeDirectory) {
  ScratchDir dir;
  std::string prefix = dir.File("prefix");
  ASSERT_EQ(RunShell(ShellQuote(KESTRAN_CMAKE) + " --install " + ShellQuote(KESTRAN_BUILD_DIR) + " --prefix " +
                     ShellQuote(prefix) + " >" + ShellQuote(dir.File("install.log")) + " 2>&1"),
            0)
      << dir.Read("install.log");
  for (const char* file : {"bin/kestran2", "share/man/man1/kestran2.1.gz", "share/man/man5/kestran2.cfg.5.gz",
                           "share/doc/kestran2/kestran2.cfg", "share/doc/kestran2/font/OFL.txt",
                           "share/doc/kestran2/copyright",
                           "share/kestran2/english.lng",
                           "share/kestran2/russian.lng", "share/kestran2/kestran2.fnt", "share/kestran2/kestran2.cur",
                           "share/kestran2/kestran2.pak", "share/kestran2/desktop.bmp",
                           "share/kestran2/kestran2.ico"}) {
    EXPECT_TRUE(dir.Exists(std::string("prefix/") + file)) << file;
  }
  // The manual pages compressed without a name or time stamp in them; the
  // copyright file names the font's licence with its whole text.
  for (const char* page : {"man1/kestran2.1", "man5/kestran2.cfg.5"}) {
    std::string installed = prefix + "/share/man/" + page + ".gz";
    std::string source = std::string(KESTRAN_SOURCE_DIR) + "/doc/" + (std::strchr(page, '/') + 1);
    EXPECT_EQ(RunShell("gzip -dc " + ShellQuote(installed) + " | cmp -s - " + ShellQuote(source)), 0) << page;
    EXPECT_EQ(ReadFileBytes(installed).substr(3, 5), std::string(5, '\0')) << page << ": a name or time stamp";
  }
  std::string copyright = dir.Read("prefix/share/doc/kestran2/copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
  EXPECT_NE(copyright.find("\nLicense: OFL-1.1\n Copyright (c) 2010-2014 Dimitar Toshkov Zhekov,\n"),
            std::string::npos) << copyright;
  EXPECT_NE(copyright.find("\n OTHER DEALINGS IN THE FONT SOFTWARE.\n"), std::string::npos) << copyright;
  std::string sample = dir.Read("prefix/share/doc/kestran2/kestran2.cfg");
  EXPECT_NE(sample.find("LengFile " + prefix + "/share/kestran2/english.lng"), std::string::npos) << sample;

  // A node as a sysop sets it up: the sample, and files where its areas are.
  dir.Write("node/kestran2.cfg", sample);
  dir.Write("node/files/readme.txt", "Read this first\n");
  dir.Write("node/files/long.txt", "A description line of sixty characters and more, for the wrap\n");
  dir.Write("node/uploads/new tool.txt", "A new tool\n");
  // An archive whose FILE_ID.DIZ lies in a folder of it.
  dir.Write("pack/docs/FILE_ID.DIZ", "A tool packed in a folder\r\n");
  ASSERT_EQ(RunShell("cd " + ShellQuote(dir.File("pack")) + " && zip -q -r " +
                     ShellQuote(dir.File("node/files/tool.zip")) + " docs"),
            0);
  std::string node = dir.File("node");
  std::string command = "cd " + ShellQuote(node) + " && " + ShellQuote(prefix + "/bin/kestran2") +
                        " COMPILE SCAN BUILD </dev/null >run.out 2>&1";
  EXPECT_EQ(RunShell(command), 0) << dir.Read("node/run.out");
  std::string list = dir.Read("node/files.txt");
  EXPECT_NE(list.find("readme.txt"), std::string::npos) << list;
  EXPECT_NE(list.find("Read this first"), std::string::npos) << list;
  EXPECT_NE(list.find("new tool.txt"), std::string::npos) << list;
  EXPECT_NE(list.find("A tool packed in a folder"), std::string::npos) << list;
  // Descriptions wrap at words: no line is wider than the template's 78 columns.
  EXPECT_NE(list.find(" A description line of sixty characters and   \r\n" + std::string(33, ' ') + "more, for the wrap"),
            std::string::npos)
      << list;
  for (size_t at = 0, end; (end = list.find("\r\n", at)) != std::string::npos; at = end + 2)
    EXPECT_LE(end - at, 78u) << list.substr(at, end - at);
  EXPECT_TRUE(dir.Exists("node/new.zip")) << dir.Read("node/kestran2.log");
  EXPECT_NE(dir.Read("node/files.utf8.txt").find("new tool.txt"), std::string::npos);
  EXPECT_NE(dir.Read("node/files.html").find("<a href=\"new%20tool.txt\">new tool.txt</a>"), std::string::npos);
  std::string log = dir.Read("node/kestran2.log");
  for (const char* notice : {"line ", "lacks the entries", "failed", "not safe"}) {
    EXPECT_EQ(log.find(notice), std::string::npos) << notice << "\n" << log;
  }
}

}  // namespace
