// The archiver argument builder: an Unpack or Pack line's words (the bytes up to
// the first zero, split at blanks) with "%ARCHIVE" and "%FILE" replaced by the
// texts after it (zero-separated: the first the archive, the others the files).
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "scan/archiver_command.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c != separator) {
      part += c;
    } else if (!part.empty() || separator == 0) {
      parts.push_back(part);
      part.clear();
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t zero = bytes.find('\0');
  std::vector<std::string> words = Split(bytes.substr(0, zero), ' ');
  std::vector<std::string> texts = zero == std::string::npos ? std::vector<std::string>{}
                                                             : Split(bytes.substr(zero + 1), '\0');
  ConfigLine line;
  for (std::string& word : words) {
    if (line.wordCount == kMaxLineWords) break;
    line.w[line.wordCount++] = word.data();
  }
  std::vector<const char*> files;
  for (size_t i = 1; i < texts.size(); ++i) files.push_back(texts[i].c_str());
  const char* archive = texts.empty() ? "tool.zip" : texts[0].c_str();
  ArchiverArguments arguments;
  int count = BuildArchiverArguments(line, &archive, 1, files.data(), static_cast<int>(files.size()),
                                     &arguments);
  if (count < -1 || count > kMaxArchiverArguments) __builtin_trap();
  if (count > 0) {
    if (arguments.argv[count] != nullptr) __builtin_trap();
    for (int i = 0; i < count; ++i)
      if (arguments.argv[i] == nullptr || std::strlen(arguments.argv[i]) >= 65536) __builtin_trap();
  }
  return 0;
}
