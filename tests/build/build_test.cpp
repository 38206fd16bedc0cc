// BUILD in-process, for what needs the scripted keyboard: Esc during the lines
// of the second list.
#include "build/build.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/work_pool.h"
#include "scan/scan_sandbox.h"
#include "support/scripted_keyboard.h"

namespace {

// The scripted keys, and word of the moment the answer to the question is read.
std::mutex answerLock;
std::condition_variable answerCame;
bool answerRead = false;

int ReadAndNoteAnswer(KeyInput* out, int capacity, int timeoutMs) {
  int got = ScriptedKeySource()->read(out, capacity, timeoutMs);
  if (got > 0) {
    std::lock_guard<std::mutex> hold(answerLock);
    answerRead = true;
    answerCame.notify_all();
  }
  return got;
}

// Reads the FIFO at path once the answer has been read (or after a long while,
// should no question come), until finished: the list written into it stands
// still until then.
void DrainAfterAnswer(const std::string& path, const std::atomic<bool>& finished) {
  int fifo = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  {
    std::unique_lock<std::mutex> hold(answerLock);
    answerCame.wait_for(hold, std::chrono::seconds(30), [] { return answerRead; });
  }
  char bytes[65536];
  while (!finished) {
    pollfd wait{fifo, POLLIN, 0};
    if (poll(&wait, 1, 50) > 0 && read(fifo, bytes, sizeof bytes) <= 0) break;  // its writer is gone
  }
  close(fifo);
}

class BuildEscapeTest : public ScanSandbox {
 protected:
  // The last field of each list selects its template lines: HEAD gives the first and third lists a
  // header, while FILES gives the second one file lines and an area end but no header.
  void SetUp() override {
    ScanSandbox::SetUp();
    AddArea({"area/*.*", "MAIN"});
    AddComment("ELSE", "x");
    MakeFile("area/one.txt", "1");
    MakeFile("area/two.txt", "2");
    Scan();
    // The first list has no file lines, so only the second one looks at Esc.
    Config.fileLists.lines[Config.fileLists.count++] = Line({"NONE", "first.txt", "first.txt", "ALL", "HEAD"});
    Config.fileLists.lines[Config.fileLists.count++] = Line({"NONE", "second.txt", "second.txt", "ALL", "FILES"});
    Config.fileLists.lines[Config.fileLists.count++] = Line({"NONE", "third.txt", "third.txt", "ALL", "HEAD"});
    Config.begLists.lines[Config.begLists.count++] = Line({"HEAD", "head%ENTER"});
    Config.cntAreas.lines[Config.cntAreas.count++] = Line({"FILES", "%LFILE%ENTER"});
    Config.endAreas.lines[Config.endAreas.count++] = Line({"FILES", "end of area%ENTER"});
    LangTable[17] = const_cast<char*>("BUILD STOPPED %1S");
    LangTable[19] = const_cast<char*>("Stop building? (Y/N)");
  }
  void PressEscapeThen(uint8_t answer) {
    // The keys are scripted before the build starts, because BuildLists returns only when it is
    // over.
    keyboard.EscapeThen(answer);
    BuildLists();
  }
  ScriptedKeyboard keyboard;
};

// The third list, written beside the second by a helper, stands still in its
// FIFO until Y is read, then ends while the answer is acted on (widened): it
// must not be put in place all the same.
TEST_F(BuildEscapeTest, YesDeletesTheUnfinishedListAndBuildsNoFurther) {
  bool helpersWriteLater = WorkThreadCount() >= 3;  // else the main flow may write the FIFO's list itself
  std::atomic<bool> finished{false};
  std::thread drain;
  static KeySource watched = *ScriptedKeySource();
  if (helpersWriteLater) {
    std::string huge(256 * 1024, 'x');
    for (char*& word : Config.fileLists.lines[2].w) FreeConfigText(word);
    Config.fileLists.lines[2] = Line({"NONE", "third.tmp", "third.txt", "ALL", "HUGE"});
    Config.begLists.lines[Config.begLists.count++] = Line({"HUGE", huge.c_str()});
    ASSERT_EQ(mkfifo("third.tmp", 0644), 0);
    answerRead = false;
    watched.read = ReadAndNoteAnswer;
    SetKeySource(&watched);
    setenv("KESTRAN_TEST_ANSWER_PAUSE_MS", "300", 1);
    drain = std::thread(DrainAfterAnswer, dir.File("third.tmp"), std::cref(finished));
  }
  PressEscapeThen(kScanY);
  unsetenv("KESTRAN_TEST_ANSWER_PAUSE_MS");
  SetKeySource(ScriptedKeySource());
  finished = true;
  if (drain.joinable()) drain.join();
  EXPECT_EQ(dir.Read("first.txt"), "head\r\n");
  EXPECT_FALSE(dir.Exists("second.txt"));
  EXPECT_FALSE(dir.Exists("third.txt"));
  EXPECT_FALSE(dir.Exists("third.tmp"));
  EXPECT_NE(Log().find("BUILD STOPPED second.txt"), std::string::npos);
  EXPECT_EQ(abortRequested, 0);
}

// Y in the file lines of the list the main flow writes on the console: the
// list that must wait for it (it writes the same file) is skipped, not waited
// for, and the build ends.
TEST_F(BuildEscapeTest, YesInTheListOnTheConsoleEndsTheListWaitingForIt) {
  for (int k : {0, 2}) {
    for (char*& word : Config.fileLists.lines[k].w) FreeConfigText(word);
  }
  Config.fileLists.lines[0] = Line({"NONE", "first.txt", "first.txt", "ALL", "FILES"});
  Config.fileLists.lines[2] = Line({"NONE", "first.txt", "third.txt", "ALL", "HEAD"});
  PressEscapeThen(kScanY);
  EXPECT_FALSE(dir.Exists("first.txt"));
  EXPECT_FALSE(dir.Exists("second.txt"));
  EXPECT_FALSE(dir.Exists("third.txt"));
  EXPECT_NE(Log().find("BUILD STOPPED first.txt"), std::string::npos) << Log();
}

// The second list must hold both files and its area end, so the answered question costs no line of
// output.
TEST_F(BuildEscapeTest, NoGoesOnWithEveryList) {
  PressEscapeThen(kScanN);
  EXPECT_EQ(dir.Read("second.txt"), "one.txt\r\ntwo.txt\r\nend of area\r\n");
  EXPECT_EQ(dir.Read("third.txt"), "head\r\n");
}

}  // namespace
