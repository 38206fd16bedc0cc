// A save writes kestran2.cfg in place beside kestran2.dat: each row changes
// Config after reading a text, saves, and finds the text expected (every line
// the change did not touch as it was) and COMPILE of that text giving exactly
// the kestran2.dat the save wrote.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "config/config.h"
#include "config/config_files.h"
#include "dialog_fixture.h"
#include "core/commands/run_lock.h"
#include "editor/apply_config.h"
#include "platform/codepage.h"
#include "support/tosser_record.h"

namespace {

// ApplyConfigChange takes a plain function and an untyped pointer, so the change travels behind
// that pointer. It must point to a std::function<void()> that outlives the call: the address of a
// bare lambda would be misread by this cast.
void RunChange(const void* change) { (*static_cast<const std::function<void()>*>(change))(); }

void SetText(char*& field, const char* text) {
  // The old text is freed before the new one is read, so text must not point into field. An empty
  // string still makes a text, while null makes none.
  FreeConfigText(field);
  if (text != nullptr) field = NewConfigText(text);
}

// Sets entry index of list to words (growing the list by one at the end when
// index is its count), variable kinds keeping their count.
void SetEntry(ConfigList& list, int index, std::initializer_list<const char*> words) {
  // Nothing is checked here: index may be at most list.count, the list must have room for that
  // line, and words must fit into line.w.
  ConfigLine& line = list.lines[index];
  for (char*& word : line.w) FreeConfigText(word);
  int k = 0;
  for (const char* word : words) line.w[k++] = NewConfigText(word);
  line.wordCount = static_cast<uint8_t>(k);
  // Only an entry set right behind the last one is counted. With two entries, index 2 makes three,
  // while index 1 replaces the second and leaves the count alone.
  if (index == list.count) list.count++;
}

// Removes entry index of list; the entries behind it move up.
void RemoveEntry(ConfigList& list, int index) {
  // The texts of the removed entry are freed first, since the shift below overwrites the only
  // pointers to them.
  for (char*& word : list.lines[index].w) FreeConfigText(word);
  for (int i = index; i + 1 < list.count; i++) list.lines[i] = list.lines[i + 1];
  list.lines[list.count - 1] = ConfigLine{};
  list.count--;
}

// Puts a new entry before entry index.
void InsertEntry(ConfigList& list, int index, std::initializer_list<const char*> words) {
  // The copy runs from the end down, so no line is overwritten before it has moved. The list needs
  // room for one more line.
  for (int i = list.count; i > index; i--) list.lines[i] = list.lines[i - 1];
  // After the shift this line and the one behind it hold the same pointers. Without clearing it,
  // SetEntry would free the texts that the moved entry now owns.
  list.lines[index] = ConfigLine{};
  // The count is raised before SetEntry runs. An entry inserted at the end then has an index below
  // the count and is not counted twice.
  list.count++;
  SetEntry(list, index, words);
}

std::string Cp866(const std::string& utf8) {
  std::string text = utf8;
  // The buffer starts at the UTF-8 length and is cut to the length the conversion returns. A
  // Cyrillic letter takes two bytes in UTF-8 and one in CP866, so новый.log shrinks from 14 bytes
  // to 9.
  text.resize(Utf8BytesToCp866(utf8.data(), static_cast<int>(utf8.size()), text.data()));
  return text;
}

struct TextCase {
  const char* name;
  const char* before;  // kestran2.cfg before the save
  // Runs inside ApplyConfigChange, on the Config read from the text before.
  std::function<void()> change;
  const char* after;  // kestran2.cfg after it
};

class ConfigTextSaveTest : public DialogDirectoryTest {
 protected:
  // The bytes COMPILE makes of the kestran2.cfg in the working directory.
  std::string Compiled() {
    // This reads the text into Config again and so replaces what the save left there. A check of
    // Config itself has to come before the call.
    EXPECT_EQ(ParseTextConfig("kestran2.cfg"), 0);
    EXPECT_EQ(WriteBinaryConfig("compiled.dat"), 0);
    return dir.Read("compiled.dat");
  }
};

TEST_F(ConfigTextSaveTest, EachChangeRewritesOnlyItsLinesAndCompilesToTheSavedFile) {
  // The areas that the Tosser case imports come from this file. Its expected text holds neither T1
  // nor T2.
  dir.Write("t.fix", TosserRecord("T1", "/srv/t1") + TosserRecord("T2", "/srv/t2"));
  const TextCase cases[] = {
      {"a single value changed keeps comments, blank lines and the line's own comment",
       "# The node\nAreaInfo areas.dat\n\nlogfile old.log   # the log\nVisual TEXT\n",
       [] { SetText(Config.logFile, "new.log"); },
       "# The node\nAreaInfo areas.dat\n\nlogfile new.log   # the log\nVisual TEXT\n"},
      {"a value set anew goes after the last setting",
       "AreaInfo a.dat\nLogFile k.log\n\nArea x/*.* X\n", [] { SetText(Config.tempPath, "tmp/"); },
       "AreaInfo a.dat\nLogFile k.log\nTempPath tmp\n\nArea x/*.* X\n"},
      {"a value emptied loses its lines, the shadowed one too",
       "DOSShell sh\nAreaInfo a.dat\nDOSShell bash\nLogFile k.log\n", [] { SetText(Config.dosShell, ""); },
       "AreaInfo a.dat\nLogFile k.log\n"},
      {"words with a blank or a # get braces", "Param SCAN\n", [] { SetText(Config.logFile, "my logs/k#1.log"); },
       "Param SCAN\nLogFile {my logs/k#1.log}\n"},
      {"of two Param lines the one that counts is rewritten", "Param SCAN\nParam BUILD\n",
       [] {
         // The last Param line is the one that counts, so BUILD is in slot 1 and this adds a
         // second word. A count of 3 gives two words in the text, since slot 0 is not written.
         Config.params[2] = NewConfigText("BUILD");
         Config.paramCount = 3;
       },
       "Param SCAN\nParam BUILD BUILD\n"},
      {"a list grows at its end and at its start, by its own lines",
       "Pack ARJ .A?? arj a %ARCHIVE %FILE\n# zip next\nPack RAR - rar a\n\nLogFile k.log\n",
       [] {
         // ARJ and RAR are entries 0 and 1, so index 2 appends ZIP, and LHA then goes in front of
         // all three. Each new line lands beside its neighbour in the list, and the comment
         // between the old lines stays.
         SetEntry(Config.packs, 2, {"ZIP", "", "zip", "-j"});
         InsertEntry(Config.packs, 0, {"LHA", "", "lha"});
       },
       "Pack LHA {} lha\nPack ARJ .A?? arj a %ARCHIVE %FILE\n# zip next\nPack RAR - rar a\nPack ZIP {} zip -j\n\n"
       "LogFile k.log\n"},
      {"a list shrinks: the line goes, the comments stay",
       "Unpack .ZIP - unzip\n# rar\nUnpack .RAR - unrar\n# arj\nUnpack .ARJ - arj\n",
       [] { RemoveEntry(Config.unpacks, 1); }, "Unpack .ZIP - unzip\n# rar\n# arj\nUnpack .ARJ - arj\n"},
      {"one template of several lines changed in a file grouped by format",
       "BegList PLAIN {Files\n}\nCntArea PLAIN {@FileName\n}\n\nBegList HTML <ul>\nCntArea HTML {<li>@FileName\n}\n",
       [] { SetText(Config.cntAreas.lines[1].w[1], "<li>@FileName @Size\n"); },
       "BegList PLAIN {Files\n}\nCntArea PLAIN {@FileName\n}\n\nBegList HTML <ul>\nCntArea HTML {\n<li>@FileName "
       "@Size\n}\n"},
      {"line ends of the file are kept and used", "AreaInfo a.dat\r\nArea x/*.* X\r\n# end\r\n",
       [] {
         SetEntry(Config.areas, 1, {"y/*.*", "Y"});
         // SetEntry raises only the count of the list. The number of Area lines is kept apart from
         // it and has to follow.
         Config.areaLineCount = 2;
       },
       "AreaInfo a.dat\r\nArea x/*.* X\r\nArea y/*.* Y\r\n# end\r\n"},
      {"areas imported through Tosser are never written",
       "Tosser ALLFIX t.fix\nArea x/*.* X\n", [] { SetText(Config.areas.lines[0].w[1], "XX"); },
       "Tosser ALLFIX t.fix\nArea x/*.* XX\n"},
      {"a kind without lines goes at the end; a last line without its line end gets one",
       "AreaInfo a.dat", [] {
         // Neither kind has a line in the text yet, so there is no neighbour to go beside.
         SetEntry(Config.comments, 0, {".TXT", "%1S"});
         SetEntry(Config.cutComms, 0, {""});
       },
       "AreaInfo a.dat\nComment .TXT %1S\nCutComm {}\n"},
      {"a text in UTF-8 stays UTF-8", "# Узел\nLogFile old.log\n", [] { SetText(Config.logFile, Cp866("новый.log").c_str()); },
       "# Узел\nLogFile новый.log\n"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one directory and one process. Without this and the two removals, a backup
    // left by an earlier case could stand where this case expects its own old files.
    ForgetConfigBackup();
    unlink("kestran2.dat.bak");
    unlink("kestran2.cfg.bak");
    dir.Write("kestran2.cfg", c.before);
    ASSERT_EQ(ParseTextConfig("kestran2.cfg"), 0);
    // The binary file is made from the same text, so both files and Config agree before the
    // change.
    ASSERT_EQ(WriteBinaryConfig("kestran2.dat"), 0);
    std::string oldDat = dir.Read("kestran2.dat");
    std::function<void()> change = c.change;
    std::string notice;
    ASSERT_EQ(ApplyConfigChange(RunChange, &change, notice), kApplySaved) << notice;
    EXPECT_EQ(dir.Read("kestran2.cfg"), c.after);
    EXPECT_EQ(dir.Read("kestran2.cfg.bak"), c.before);
    EXPECT_EQ(dir.Read("kestran2.dat.bak"), oldDat);
    std::string saved = dir.Read("kestran2.dat");
    EXPECT_EQ(Compiled(), saved);
    EXPECT_FALSE(dir.Exists("kestran2.cfg.new"));
  }
}

// A node set up with the editor alone: the first save writes a whole new text.
TEST_F(ConfigTextSaveTest, WithoutATextTheSaveWritesOneThatCompilesToTheSameBytes) {
  dir.Write("kestran2.cfg", "AreaInfo a.dat\nParam SCAN BUILD\nPack ZIP - zip -j\nArea x/*.* X\nBegList P {@Top\n}\n");
  ASSERT_EQ(ParseTextConfig("kestran2.cfg"), 0);
  ASSERT_EQ(WriteBinaryConfig("kestran2.dat"), 0);
  // The text is removed only after it was read, so Config and the binary file are all that the
  // save has to work from.
  unlink("kestran2.cfg");
  std::function<void()> change = [] { SetText(Config.logFile, "k.log"); };
  std::string notice;
  ASSERT_EQ(ApplyConfigChange(RunChange, &change, notice), kApplySaved) << notice;
  // The new key stands between AreaInfo and Param, not at the end. The template gets a line break
  // after its opening brace, which reading drops again: that is why the bytes compared below are
  // equal.
  EXPECT_EQ(dir.Read("kestran2.cfg"),
            "AreaInfo a.dat\nLogFile k.log\nParam SCAN BUILD\nPack ZIP - zip -j\nArea x/*.* X\nBegList P {\n@Top\n}\n");
  // There was no text to keep, so no backup of one appears.
  EXPECT_FALSE(dir.Exists("kestran2.cfg.bak"));
  std::string saved = dir.Read("kestran2.dat");
  EXPECT_EQ(Compiled(), saved);
}

// A kestran2.cfg older than the kestran2.dat the editor shows (saved by a
// program that did not write the text): the first save brings every key of the
// text to what the editor holds, not only the one changed.
TEST_F(ConfigTextSaveTest, AStaleTextIsBroughtToWhatTheEditorShows) {
  dir.Write("kestran2.cfg", "LogFile b.log\nVisual TEXT\nPack ZIP - zip\n");
  ASSERT_EQ(ParseTextConfig("kestran2.cfg"), 0);
  // This text is written but not read, so Config still holds b.log and the Pack line. The save has
  // to correct LogFile and add Pack although the change touches only Visual.
  dir.Write("kestran2.cfg", "# old\nLogFile a.log\nVisual TEXT\n");
  std::function<void()> change = [] { SetText(Config.visual, "NONE"); };
  std::string notice;
  ASSERT_EQ(ApplyConfigChange(RunChange, &change, notice), kApplySaved) << notice;
  EXPECT_EQ(dir.Read("kestran2.cfg"), "# old\nLogFile b.log\nVisual NONE\nPack ZIP - zip\n");
  std::string saved = dir.Read("kestran2.dat");
  EXPECT_EQ(Compiled(), saved);
}

// It lives outside the test because the lambda that takes the lock captures nothing, while the
// loop closes it after the save. The value -1 means that no lock is held.
int heldLock = -1;  // the run lock as another run holds it

struct RefusedCase {
  const char* name;
  std::function<void()> prepare;
  std::function<void()> change;
  const char* noticeFragment;
};

// Both or neither: when the text cannot say what the binary file would, or
// either file cannot be written, both stay as they were.
TEST_F(ConfigTextSaveTest, WhenEitherCannotBeWrittenNeitherChanges) {
  const RefusedCase cases[] = {
      {"a template that begins with a line break", [] {},
       [] { SetText(Config.begLists.lines[0].w[1], "\n@Top"); },
       "BegList cannot be written in kestran2.cfg: a word begins with a blank or a line break"},
      {"a word whose braces do not pair", [] {}, [] { SetText(Config.logFile, "a {b"); },
       "LogFile cannot be written in kestran2.cfg: a word holds braces that do not pair"},
      {"the text's temporary file is a directory", [] { mkdir("kestran2.cfg.new", 0755); },
       [] { SetText(Config.logFile, "new.log"); }, "kestran2.cfg is not saved: Is a directory"},
      {"the binary file's temporary file is a directory", [] { mkdir("kestran2.dat.new", 0755); },
       [] { SetText(Config.logFile, "new.log"); }, "kestran2.dat is not saved: Is a directory"},
      {"another run holds the run lock",
       [] {
         heldLock = open(RunLockPath(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
         // An flock lock belongs to the open file, not to the process, so a separate open of the
         // same path in this process is kept out just as one in another run would be.
         flock(heldLock, LOCK_EX);
       },
       [] { SetText(Config.logFile, "new.log"); }, "kestran2.dat is not saved: another kestran2 run (process "},
      {"the text cannot be read", [] { chmod("kestran2.cfg", 0); },
       [] { SetText(Config.logFile, "new.log"); }, "kestran2.cfg cannot be read"},
  };
  const char* text = "LogFile k.log\nBegList P top\n";
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (geteuid() == 0 && std::string(c.name) == "the text cannot be read") continue;  // root reads it anyway
    ForgetConfigBackup();
    dir.Write("kestran2.cfg", text);
    ASSERT_EQ(ParseTextConfig("kestran2.cfg"), 0);
    ASSERT_EQ(WriteBinaryConfig("kestran2.dat"), 0);
    std::string oldDat = dir.Read("kestran2.dat");
    c.prepare();
    std::function<void()> change = c.change;
    std::string notice;
    EXPECT_EQ(ApplyConfigChange(RunChange, &change, notice), kApplyRefused);
    EXPECT_NE(notice.find(c.noticeFragment), std::string::npos) << notice;
    // The mode is put back before the text is read below, for the case that took away all
    // permissions.
    chmod("kestran2.cfg", 0644);
    if (heldLock != -1) close(heldLock);
    heldLock = -1;
    EXPECT_EQ(dir.Read("kestran2.cfg"), text);
    EXPECT_EQ(dir.Read("kestran2.dat"), oldDat);
    // The change had already been made in Config when the save was refused, so it has to be undone
    // in memory too.
    EXPECT_STREQ(Config.logFile, "k.log");
    // rmdir removes only the empty directories made by prepare. A temporary file left by the save
    // would survive it and be found by the checks that follow.
    rmdir("kestran2.cfg.new");
    rmdir("kestran2.dat.new");
    EXPECT_FALSE(dir.Exists("kestran2.cfg.new"));
    EXPECT_FALSE(dir.Exists("kestran2.dat.new"));
  }
}

// What COMPILE would tell of the saved text is told after the save.
TEST_F(ConfigTextSaveTest, TheDiagnosticsOfTheSavedTextComeWithTheSave) {
  dir.Write("kestran2.cfg", "Colour blue\nArea {my files/*.*} X\nFileList NONE l.txt l.txt X PLAIN\nBegList PLAIN x\n");
  ASSERT_EQ(ParseTextConfig("kestran2.cfg"), 0);
  // Word 3 is the area the FileList selects. X is named by the Area line and Y by none, so the
  // change itself causes the second message, while the first was due before it.
  std::function<void()> change = [] { SetText(Config.fileLists.lines[0].w[3], "Y"); };
  std::string notice;
  // The messages do not stop the save: the result is still kApplySaved, and the notice carries
  // them joined into one text.
  ASSERT_EQ(ApplyConfigChange(RunChange, &change, notice), kApplySaved) << notice;
  EXPECT_EQ(notice,
            "kestran2.cfg, line 1: unknown key Colour: the line is ignored. "
            "kestran2.cfg, line 3: the FileList selects Y, which names no area.");
}

}  // namespace
