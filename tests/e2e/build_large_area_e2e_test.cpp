// BUILD of an area with more records than the initial working table holds: the
// database is written in the test from the stored layout, the real program
// lists it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/run_program.h"

namespace {

void Put16(std::string* out, uint32_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string* out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// One area "BIG" with path "big/*.*" and count records named f000000 ... of one
// byte each, without descriptions.
std::string LargeDatabase(uint32_t count) {
  const std::string name = "BIG";
  const std::string path = "big/*.*";
  std::string head;
  Put32(&head, count);
  Put32(&head, count);  // totalSize: one byte per file
  Put32(&head, 2 + 14 + 2 + static_cast<uint32_t>(name.size() + path.size()));
  head.push_back(1);
  head.push_back(1);
  head.push_back(static_cast<char>(name.size()));
  head.push_back(static_cast<char>(path.size()));
  head += name + path;
  std::string bytes;
  Put16(&bytes, 1);
  bytes += head;
  char longName[16];
  for (uint32_t i = 0; i < count; ++i) {
    snprintf(longName, sizeof longName, "f%06u", i);
    Put16(&bytes, 0);
    Put16(&bytes, (21u << 9) | (3u << 5) | 5u);
    Put16(&bytes, 5u * 2048u);
    Put16(&bytes, 0x8800);
    Put32(&bytes, 1);
    bytes.push_back(7);
    bytes.push_back(0);
    Put16(&bytes, 0);
    bytes += longName;
  }
  return bytes;
}

TEST(BuildLargeArea, EveryRecordOfAnAreaBeyondOneHundredThousandIsListed) {
  ScratchDir dir;
  RunShell("cp " + ShellQuote(std::string(KESTRAN_DATA_DIR) + "/english.lng") + " " + ShellQuote(dir.path));
  const uint32_t count = 100002;
  dir.Write("files.dat", LargeDatabase(count));
  dir.Write("kestran2.cfg",
            "AreaInfo files.dat\nAreaTemp files.tmp\nTempPath tmp\nLengFile english.lng\n"
            "LogFile run.log\nVisual NONE\nArea big/*.* BIG\n"
            "FileList NONE list.txt list.txt ALL L\n"
            "CntArea L {%LFILE%ENTER}\n"
            "EndList L {total %SUMC&32&06%ENTER}\n");
  ProgramResult run = RunKestran(dir.path, {"BUILD"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string list = dir.Read("list.txt");
  const std::string last = "f100001\r\ntotal 100002\r\n";
  ASSERT_GE(list.size(), last.size());
  EXPECT_EQ(list.substr(list.size() - last.size()), last);
  EXPECT_EQ(list.size(), count * 9u + std::string("total 100002\r\n").size());
}

}  // namespace
