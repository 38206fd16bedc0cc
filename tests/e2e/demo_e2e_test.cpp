// The demo of examples/demo run as ./demo.sh runs it: its lists are what a good
// list looks like (no cut words, aligned columns, whole totals) and its
// configuration draws no diagnostic.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(DemoE2e, TheDemoListsLookRight) {
  ScratchDir build;
  ASSERT_EQ(RunShell("ln -s " + ShellQuote(KESTRAN_BINARY) + " " + ShellQuote(build.File("kestran2")) +
                     " && ln -s " + ShellQuote(KESTRAN_DATA_DIR) + " " + ShellQuote(build.File("data"))),
            0);
  std::string demo = std::string(KESTRAN_SOURCE_DIR) + "/examples/demo";
  ASSERT_EQ(RunShell(ShellQuote(demo + "/run.sh") + " " + ShellQuote(build.path) + " >/dev/null 2>&1"), 0);

  std::vector<std::string> list = Lines(build.Read("demo/lists/files.txt"));
  ASSERT_GT(list.size(), 20u);
  size_t totalColumn = std::string::npos;
  std::vector<size_t> footerColumns;
  for (const std::string& line : list) {
    EXPECT_LE(line.size(), 78u) << line;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "[" << line << "]";
    if (line.rfind(" Total", 0) == 0) totalColumn = line.find(" files");
    else if (line.find(" files ") != std::string::npos && line.rfind(" Area", 0) != 0) footerColumns.push_back(line.find(" files"));
  }
  ASSERT_EQ(footerColumns.size(), 4u);
  for (size_t column : footerColumns) EXPECT_EQ(column, totalColumn);

  // Every line of a description stands whole in the list.
  std::string text = build.Read("demo/lists/files.txt");
  for (const std::string& part : Lines(ReadFileBytes(demo + "/sources/editor/FILE_ID.DIZ"))) {
    if (part == "----") break;  // the CutComm text
    EXPECT_NE(text.find(" " + part + "\r\n"), std::string::npos) << part;
  }
  EXPECT_NE(text.find(" Night Train by The Demo Band\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" Download files.txt, or soft.zip for the\r\n"), std::string::npos) << text;

  ASSERT_EQ(RunShell("cd " + ShellQuote(build.File("demo")) + " && unzip -qo lists/soft.zip -d unpacked"), 0);
  std::vector<std::string> soft = Lines(build.Read("demo/unpacked/soft.txt"));
  ASSERT_FALSE(soft.empty());
  EXPECT_EQ(soft.back(), "Total:     5 files,       4 KB");
  // The short list wraps descriptions at words in 30 columns from column 20.
  std::string softText = build.Read("demo/unpacked/soft.txt");
  for (const std::string& line : soft) EXPECT_LE(line.size(), 50u) << line;
  EXPECT_NE(softText.find("tinyedit.zip     0K TinyEdit 1.2 - a small text   \r\n"
                          "                    editor                        \r\n"
                          "                    for the console, with CP866   \r\n"
                          "                    support,                      \r\n"),
            std::string::npos)
      << softText;

  std::string log = build.Read("demo/kestran2.log");
  for (const char* notice : {"line ", "no Area", "newer than", "lacks the entries", "failed"}) {
    EXPECT_EQ(log.find(notice), std::string::npos) << notice << "\n" << log;
  }
}

}  // namespace
