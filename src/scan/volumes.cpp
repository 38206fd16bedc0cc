// Multi-volume archives: matching an extension to an Unpack line and naming
// the volumes of a group.
#include "scan/volumes.h"

#include "config/config.h"
#include "platform/files.h"
#include "platform/strings.h"

namespace {

// A word the line lacks reads as "", so callers test the first byte instead of checking for null.
const char* Word(const ConfigLine& line, int index) {
  if (index >= line.wordCount || index >= kMaxLineWords || line.w[index] == nullptr) return "";
  return line.w[index];
}

}  // namespace

int FindVolumeLine(const char* extension) {
  if (extension[0] == 0) return -1;
  for (int i = 0; i < Config.unpacks.count; ++i) {
    const ConfigLine& line = Config.unpacks.lines[i];
    const char* pattern = Word(line, 1);
    const char* type = Word(line, 0);
    // Within a line the pattern is tried before the type, and an earlier line wins over a later
    // one. The empty checks keep lines without that word out of the comparison.
    if (pattern[0] != 0 && CompareWithWildcard(extension, pattern, '0', '9', '?') == 0) return i;
    if (type[0] != 0 && CompareNoCase(extension, type) == 0) return i;
  }
  return -1;
}

// line is used as an index unchecked, so a -1 from FindVolumeLine must be filtered out first. out
// needs kVolumeExtensionSize bytes.
int VolumeExtension(int line, int k, char* out) {
  const ConfigLine& entry = Config.unpacks.lines[line];
  const char* text = Word(entry, k < 0 ? 0 : 1);
  int length = StringLength(text);
  if (length == 0 || length >= kVolumeExtensionSize) return -1;
  StringCopy(out, text);
  if (k < 0) return 0;
  int lastDot = -1;
  for (int i = 0; i < length; ++i) {
    if (out[i] == '.') lastDot = i;
  }
  for (int i = lastDot + 1; i < length; ++i) {
    if (out[i] == '?') out[i] = '0';
  }
  char digits[16];
  FormatDecimal(digits, k);
  int count = StringLength(digits);
  // The digits never overwrite the dot that starts the extension.
  if (count > length - (lastDot + 1)) return -1;
  CopyMemory8(out + length - count, digits, count);
  return 0;
}

int VolumePath(const DescribedFile& file, const char* extension, char* out) {
  int directoryLength = StringLength(file.directory);
  int baseLength = StringLength(file.baseName);
  int extensionLength = StringLength(extension);
  // Equality is refused as well, which leaves a byte for the terminator.
  if (directoryLength + baseLength + extensionLength >= kMaxHostPath) return -1;
  StringCopy(out, file.directory);
  StringAppend(out, file.baseName);
  StringAppend(out, extension);
  return 0;
}

int CountVolumes(const DescribedFile& file, int line) {
  static char candidate[kMaxHostPath];
  char extension[kVolumeExtensionSize];
  int count = 0;
  // Ends at the first name that cannot be built or opened, so a missing word 0 file gives 0 even
  // if numbered volumes exist.
  for (int k = -1;; ++k) {
    if (VolumeExtension(line, k, extension) == -1 || VolumePath(file, extension, candidate) == -1) break;
    int handle = LongFileOpen(candidate);
    if (handle == -1) break;
    FileClose(handle);
    ++count;
  }
  return count;
}
