// The binary configuration kestran2.dat: the signature "CFG", then every
// section of Config as counts and length-prefixed texts, little-endian.
#include <vector>

#include "config/config.h"
#include "config/config_files.h"
#include "config/config_notices.h"
#include "platform/files.h"
#include "platform/strings.h"

namespace {

// Saves the global Config to disk and loads it back, with one set of section tables driving both
// directions. Writing serializes everything into memory first, so content that does not fit is
// found before any file is touched; the bytes then go to a temporary file that is renamed into
// place. Reading resets Config and fills it straight from a small buffer, and a sticky damaged
// flag turns the remaining reads into no-ops. Nothing in the file names a section, so the Put and
// Take functions must visit the same fields in the same order.
const char kSignature[3] = {'C', 'F', 'G'};
constexpr uint8_t kNoParamLine = 0xFF;

// A list of lines in the file: each line of a variable list carries its own
// word count; the lines of the others always have maxWords entries.
struct ListSection {
  ConfigList ConfigRecord::*list;
  const char* key;
  // For the fixed lists, 2 means a second word stored as a long text with two length bytes; 1
  // means only w[0] is stored.
  uint8_t maxWords;
  bool variable;
};
const ListSection kSectionsBeforeSingles[] = {
    {&ConfigRecord::packs, "Pack", 10, true},
    {&ConfigRecord::unpacks, "Unpack", 10, true},
};
const ListSection kSectionsAfterParam[] = {
    {&ConfigRecord::fileLists, "FileList", 6, true},
    {&ConfigRecord::areas, "Area", 5, true},
    {&ConfigRecord::tossers, "Tosser", 5, true},
    {&ConfigRecord::comments, "Comment", 2, false},
    {&ConfigRecord::cutComms, "CutComm", 1, false},
    {&ConfigRecord::begLists, "BegList", 2, false},
    {&ConfigRecord::endLists, "EndList", 2, false},
    {&ConfigRecord::begAreas, "BegArea", 2, false},
    {&ConfigRecord::cntAreas, "CntArea", 2, false},
    {&ConfigRecord::endAreas, "EndArea", 2, false},
};

// ---- writing ---------------------------------------------------------------

struct BinaryWriter {
  std::vector<uint8_t> bytes;
  const char* badKey = nullptr;  // first key whose content cannot be stored
};

void Fail(BinaryWriter& out, const char* key) {
  // Later failures keep the first key. Serializing carries on after a failure, so the bytes are
  // usable only while badKey is null.
  if (out.badKey == nullptr) out.badKey = key;
}

void PutText(BinaryWriter& out, const char* text, int limit, const char* key) {
  int length = StringLength(text);
  if (length > limit) {
    Fail(out, key);
    return;
  }
  out.bytes.push_back(static_cast<uint8_t>(length));
  // The high byte exists only for long limits: a long text of 300 characters starts with 44, 1.
  // TakeText must be called with the matching longText.
  if (limit > kShortTextLimit) out.bytes.push_back(static_cast<uint8_t>(length >> 8));
  out.bytes.insert(out.bytes.end(), text, text + length);
}

void PutList(BinaryWriter& out, const ListSection& section) {
  const ConfigList& list = Config.*section.list;
  // Area lines are counted by areaLineCount rather than the list's own count; TakeList sets both
  // on the way back.
  int count = section.list == &ConfigRecord::areas ? Config.areaLineCount : list.count;
  if (count > kListCapacity) return Fail(out, section.key);
  out.bytes.push_back(static_cast<uint8_t>(count));
  for (int i = 0; i < count; i++) {
    const ConfigLine& line = list.lines[i];
    if (section.variable) {
      if (line.wordCount > section.maxWords) return Fail(out, section.key);
      out.bytes.push_back(line.wordCount);
      for (int k = 0; k < line.wordCount; k++)
        PutText(out, line.w[k], kShortTextLimit, section.key);
    } else {
      PutText(out, line.w[0], kShortTextLimit, section.key);
      if (section.maxWords == 2) PutText(out, line.w[1], kLongTextLimit, section.key);
    }
  }
}

void PutParams(BinaryWriter& out) {
  if (Config.paramCount > kParamSlots) return Fail(out, "Param");
  // Stores the number of words after params[0], which is itself not written. A paramCount of 3
  // gives 2, and 0 wraps to 0xFF, which is kNoParamLine.
  out.bytes.push_back(static_cast<uint8_t>((Config.paramCount - 1) & 0xFF));
  for (int j = 1; j < Config.paramCount; j++)
    PutText(out, Config.params[j], kShortTextLimit, "Param");
}

void SerializeConfig(BinaryWriter& out) {
  out.bytes.insert(out.bytes.end(), kSignature, kSignature + 3);
  for (const ListSection& section : kSectionsBeforeSingles) PutList(out, section);
  for (const SingleKey& single : kSingleKeys)
    PutText(out, Config.*single.field, kShortTextLimit, single.key);
  PutParams(out);
  for (const ListSection& section : kSectionsAfterParam) PutList(out, section);
}

// 0, or the reason the file could not be written whole.
int WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes) {
  int handle = FileCreateTemporary(path);
  if (handle == -1) return LastFileError() != 0 ? LastFileError() : -1;
  int written = 0;
  int total = static_cast<int>(bytes.size());
  // A write may take fewer bytes than asked, so the loop continues from where the last one
  // stopped; zero or an error ends it.
  while (written < total) {
    int got = FileWrite(handle, bytes.data() + written, total - written);
    if (got <= 0) break;
    written += got;
  }
  // On the disk before it takes the old file's place.
  bool whole = written == total && FileCommit(handle) == 0;
  int error = whole ? 0 : LastFileError();
  // The close error counts only if all went well before it, so an earlier error code is not
  // replaced.
  if (FileClose(handle) == -1 && whole) {
    whole = false;
    error = LastFileError();
  }
  // A failure without an error code becomes -1, because 0 would tell the caller that the file is
  // complete.
  return whole ? 0 : (error != 0 ? error : -1);
}

// ---- reading ---------------------------------------------------------------

struct BinaryReader {
  int handle = -1;
  uint8_t buffer[4096];
  int length = 0;
  int pos = 0;
  bool damaged = false;  // a count or length ran past the end of the file
};

// On failure byte is left as it was, so callers start it at 0. Once damaged is set, no further
// read reaches the file.
bool TakeByte(BinaryReader& in, uint8_t& byte) {
  if (in.damaged) return false;
  if (in.pos == in.length) {
    in.length = FileRead(in.handle, in.buffer, sizeof in.buffer);
    in.pos = 0;
    if (in.length <= 0) {
      in.length = 0;
      in.damaged = true;
      return false;
    }
  }
  byte = in.buffer[in.pos++];
  return true;
}

uint8_t TakeCount(BinaryReader& in, int limit) {
  uint8_t count = 0;
  TakeByte(in, count);
  if (count > limit) in.damaged = true;
  // A damaged file yields 0, so the caller's loop over the count does not run.
  return in.damaged ? 0 : count;
}

// A text of one or two length bytes; null once the file is found damaged.
char* TakeText(BinaryReader& in, bool longText) {
  uint8_t low = 0, high = 0;
  TakeByte(in, low);
  if (longText) TakeByte(in, high);
  // For a short text high stays 0, so the length is at most 255; bytes 44 and 1 of a long text
  // give 300.
  int length = low | high << 8;
  std::vector<char> bytes(length + 1);
  for (int i = 0; i < length; i++) {
    uint8_t byte = 0;
    TakeByte(in, byte);
    bytes[i] = static_cast<char>(byte);
  }
  if (in.damaged) return nullptr;
  return NewConfigTextN(bytes.data(), length);
}

void TakeList(BinaryReader& in, const ListSection& section) {
  ConfigList& list = Config.*section.list;
  uint8_t count = TakeCount(in, kListCapacity);
  for (int i = 0; i < count && !in.damaged; i++) {
    ConfigLine& line = list.lines[i];
    if (section.variable) {
      line.wordCount = TakeCount(in, section.maxWords);
      for (int k = 0; k < line.wordCount && !in.damaged; k++) line.w[k] = TakeText(in, false);
    } else {
      line.w[0] = TakeText(in, false);
      if (section.maxWords == 2) line.w[1] = TakeText(in, true);
    }
    list.count = static_cast<uint16_t>(i + 1);
  }
  if (section.list == &ConfigRecord::areas) Config.areaLineCount = list.count;
}

void TakeSingles(BinaryReader& in) {
  // The texts carry no key, only their position, so the order of kSingleKeys is part of the file
  // format.
  for (const SingleKey& single : kSingleKeys) {
    char* text = TakeText(in, false);
    if (text != nullptr && text[0] == 0) FreeConfigText(text);  // length 0: not set
    Config.*single.field = text;
  }
  // The adjustments below need the complete set of single values, and a damaged read is discarded
  // by ReadBinaryConfig anyway.
  if (in.damaged) return;
  TrimTempPath();
  DeriveVisualMode(Config.visual);
}

void TakeParams(BinaryReader& in) {
  uint8_t stored = 0;
  TakeByte(in, stored);
  if (in.damaged || stored == kNoParamLine) return;
  if (stored > kMaxParamWords) {
    in.damaged = true;
    return;
  }
  // Undoes the minus one of PutParams: a stored 2 gives paramCount 3 and fills params[1] and
  // params[2].
  Config.paramCount = stored + 1;
  for (int j = 1; j < Config.paramCount && !in.damaged; j++) Config.params[j] = TakeText(in, false);
}

bool TakeSignature(BinaryReader& in) {
  for (char expected : kSignature) {
    uint8_t byte = 0;
    if (!TakeByte(in, byte) || byte != static_cast<uint8_t>(expected)) return false;
  }
  return true;
}

void TakeConfig(BinaryReader& in) {
  for (const ListSection& section : kSectionsBeforeSingles) TakeList(in, section);
  TakeSingles(in);
  TakeParams(in);
  for (const ListSection& section : kSectionsAfterParam) TakeList(in, section);
}

}  // namespace

// A dry run of the serializer that writes no file. It returns the first key whose content exceeds
// a limit, or null when everything fits.
const char* OverlongConfigKey() {
  BinaryWriter out;
  SerializeConfig(out);
  return out.badKey;
}

const char* BinaryConfigBytes(std::vector<uint8_t>& bytes) {
  BinaryWriter out;
  SerializeConfig(out);
  bytes.swap(out.bytes);
  if (out.badKey != nullptr) bytes.clear();
  return out.badKey;
}

int ReadBinaryConfig(const char* path) {
  int handle = FileOpen(path);
  // A file that cannot be opened leaves Config untouched; failures after this point leave it
  // reset.
  if (handle == -1) return -1;
  // Saved before the reset so that the failure path can put it back.
  int visualMode = Config.visualMode;
  ClearConfigNotices();
  ResetConfig();
  BinaryReader* in = new BinaryReader;
  in->handle = handle;
  bool good = TakeSignature(*in);
  if (good) TakeConfig(*in);
  good = good && !in->damaged;
  delete in;
  if (!good) {
    // A damaged file counts as no configuration at all, so that start-up
    // falls back to the text file instead of running on half a record.
    ResetConfig();
    Config.visualMode = visualMode;
    FileClose(handle);
    return -1;
  }
  FinishConfig();
  FileClose(handle);
  return 0;
}

// The file is written under a temporary name beside the old one and renamed
// into place, so a failed write leaves the old file as it was.
int WriteBinaryConfig(const char* path, int* error) {
  int ignored = 0;
  if (error == nullptr) error = &ignored;
  *error = 0;
  BinaryWriter out;
  SerializeConfig(out);
  // Returns -1 with *error still 0, as does a path that is too long: a caller can tell these from
  // a file error, which sets *error nonzero.
  if (out.badKey != nullptr) return -1;
  char temporary[1024];
  // The 5 covers ".new" and the terminating zero, so the longest accepted path has 1019
  // characters.
  if (StringLength(path) + 5 > static_cast<int>(sizeof temporary)) return -1;
  StringAppend(StringCopy(temporary, path), ".new");
  *error = WriteWholeFile(temporary, out.bytes);
  if (*error == 0 && FileRename(temporary, path) == -1) *error = LastFileError() != 0 ? LastFileError() : -1;
  if (*error == 0) return 0;
  // The error code is already stored in *error, so removing the temporary file cannot change what
  // is reported.
  FileDelete(temporary);
  return -1;
}
