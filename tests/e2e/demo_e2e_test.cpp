// The demo of examples/demo run as ./demo.sh runs it: its lists are what a good
// list looks like (no cut words, aligned columns, whole totals) and its
// configuration draws no diagnostic.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

// Splits at LF and drops one CR before it, so files with either line end compare alike. Blank
// lines stay as empty strings, but the line end that closes the text adds none: "a\r\n\r\nb\r\n"
// gives "a", "", "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

const std::string kDemo = std::string(KESTRAN_SOURCE_DIR) + "/examples/demo";

// The demo run as ./demo.sh runs it, in build/demo; 0 when it ran.
int RunDemo(const ScratchDir& build) {
  if (RunShell("ln -s " + ShellQuote(KESTRAN_BINARY) + " " + ShellQuote(build.File("kestran2")) + " && ln -s " +
               ShellQuote(KESTRAN_DATA_DIR) + " " + ShellQuote(build.File("data"))) != 0)
    return -1;
  return RunShell(ShellQuote(kDemo + "/run.sh") + " " + ShellQuote(build.path) + " >/dev/null 2>&1");
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(DemoE2e, TheDemoListsLookRight) {
  ScratchDir build;
  ASSERT_EQ(RunDemo(build), 0);
  const std::string& demo = kDemo;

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
  // The version 2.4 tag's UTF-8 title, kept in CP866 and written in UTF-8 again.
  EXPECT_NE(text.find(" \x8C\xAE\xE0\xE1\xAA\xAE\xA9 \xA1\xE0\xA8\xA7 by The Demo Band\r\n"), std::string::npos);
  EXPECT_NE(build.Read("demo/lists/files.utf8.txt").find(" Морской бриз by The Demo Band\r\n"), std::string::npos);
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

// The demo's web page in a real browser: headless chromium loads it from the
// disk and gives the DOM it built. Every file is a row of its area's table, and
// a description holding a script shows as text and never runs.
TEST(DemoE2e, TheWebPageRendersInABrowser) {
  if (RunShell("command -v chromium >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh --tests installs it)";
  ScratchDir build;
  ASSERT_EQ(RunDemo(build), 0);
  build.Write("demo/areas/texts/script.txt", "Notes <script>document.title=\"ran\"</script> & more\n");
  ASSERT_EQ(RunShell("cd " + ShellQuote(build.File("demo")) + " && ./../kestran2 SCAN BUILD </dev/null >/dev/null 2>&1"), 0);

  std::string profile = build.File("profile");
  ASSERT_EQ(RunShell("mkdir " + ShellQuote(profile)), 0);
  std::string command = "timeout 120 chromium --headless --disable-gpu --disable-quic --no-first-run "
                        "--disable-background-networking --disable-component-update --disable-sync "
                        "--user-data-dir=" + ShellQuote(profile) + (geteuid() == 0 ? " --no-sandbox" : "") +
                        " --dump-dom " + ShellQuote("file://" + build.File("demo/lists/files.html")) + " >" +
                        ShellQuote(build.File("dom.html")) + " 2>" + ShellQuote(build.File("browser.log"));
  ASSERT_EQ(RunShell(command), 0) << build.Read("browser.log");
  std::string dom = build.Read("dom.html");

  EXPECT_NE(dom.find("<title>Files of the KESTRAN 2 demo node</title>"), std::string::npos) << dom;
  EXPECT_EQ(Count(dom, "<table>"), 4u) << dom;
  EXPECT_EQ(Count(dom, "<tr><td><a href="), 11u) << dom;
  for (const char* name : {"tinyedit.zip", "nighttrain.mp3", "seabreeze.mp3", "faq.txt", "manual.pdf", "welcome.txt", "script.txt",
                           "changes.log", "photos.zip", "photos.z00", "photos.z01"}) {
    EXPECT_NE(dom.find("<a href=\"" + std::string(name) + "\">" + name + "</a>"), std::string::npos) << name;
  }
  EXPECT_NE(dom.find("Welcome to the demo node!<br>New callers: read this first (rules).</td>"), std::string::npos)
      << dom;
  EXPECT_NE(dom.find("Notes &lt;script&gt;document.title=\"ran\"&lt;/script&gt; &amp; more"), std::string::npos)
      << dom;
  EXPECT_EQ(dom.find("<script"), std::string::npos) << dom;
}

}  // namespace
