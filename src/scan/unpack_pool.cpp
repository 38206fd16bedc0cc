// Unpackers side by side: one place per unpacker, each with its own directory
// inside TempPath. A place holds its run from the start until the walk has
// taken and used the result, or has passed the file it was made for.
#include "scan/unpack_pool.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <span>

#include "config/config.h"
#include "core/process/start_dir.h"
#include "platform/end_signals.h"
#include "platform/dir_search.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/memory.h"
#include "platform/own_directory.h"
#include "platform/strings.h"
#include "scan/area_order.h"
#include "scan/describe.h"
#include "scan/scan_walk.h"
#include "scan/temp_directory.h"
#include "scan/volumes.h"

namespace {

constexpr int kMaxUnpackers = 32;
constexpr int kPollMilliseconds = 20;
constexpr int kFullPathSize = kMaxHostPath;
constexpr char kDirectoryPrefix[] = "unpack.";
constexpr char kDizName[] = "file_id.diz";

enum class PlaceState { Free, Running, Done, Taken };

struct Place {
  PlaceState state = PlaceState::Free;
  int ordinal = -1;       // the listing entry it was started for; -1 for the file at hand
  bool prepared = false;  // its directory was made and emptied in this walk
  char directory[kFullPathSize];
  char archive[kFullPathSize];  // the area file "%ARCHIVE" names
  int line = -1;                // its Unpack line
  char infoName[kMaxHostPath + 8];
  ArchiverArguments arguments;
  // What the unpacker gets: the arguments with the archive as its link.
  char link[kFullPathSize];
  const char* runArgv[kMaxArchiverArguments + 1];
  ChildRun run;
  CommandReport report;
};

// The places, made when the first unpacker is wanted, so a run without
// archives never pays for them; empty before (every walk over them then does
// nothing). Made in fresh zeroed memory, as a static array would be, of which
// the constructors touch only the few fields they set.
struct PlaceTable {
  Place all[kMaxUnpackers];
};
struct PlaceTableEnd {
  void operator()(PlaceTable* table) const {
    table->~PlaceTable();
    std::free(table);
  }
};
std::unique_ptr<PlaceTable, PlaceTableEnd> placeTable;
std::span<Place> places;

void MakePlaces() {
  void* zeroed = std::calloc(1, sizeof(PlaceTable));
  if (zeroed == nullptr) ExitOutOfMemory(sizeof(PlaceTable));
  placeTable.reset(new (zeroed) PlaceTable);
  places = placeTable->all;
}
const int32_t* walkSearch = nullptr;  // the files listing being walked, or null
char walkDirectory[kMaxHostPath];     // its directory, ending in "/"
int aheadOrdinal = 0;                 // the last listing entry looked at ahead
// Looking ahead starts with the listing's first new archive, so a listing of
// known files (every SCAN after the first) is not looked through twice.
bool aheadStarted = false;
Place* current = nullptr;             // the place of the file being described
int placeLimit = 0;                   // UnpackerLimit, read once per listing (0: not yet)

bool NamesTempPath(const ConfigLine& line);

// An Unpack line that names TempPath extracts there by its path: its archives
// run one at a time in TempPath itself, and so do all others.
bool AnyLineNamesTempPath() {
  for (int i = 0; i < Config.unpacks.count; i++) {
    if (NamesTempPath(Config.unpacks.lines[i])) return true;
  }
  return false;
}

// The places' limit, with the places made.
int Limit() {
  if (placeLimit == 0) placeLimit = AnyLineNamesTempPath() ? 1 : UnpackerLimit();
  if (places.empty()) MakePlaces();
  return placeLimit;
}

bool SameBytes(const char* a, const char* b) {
  while (*a && *a == *b) {
    a++;
    b++;
  }
  return *a == *b;
}

bool SameArguments(const ArchiverArguments& a, const ArchiverArguments& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; i++) {
    if (!SameBytes(a.argv[i], b.argv[i])) return false;
  }
  return true;
}

// TempPath as an absolute path without a trailing "/"; false without TempPath.
bool AbsoluteTempPath(char* out, int size) {
  const char* temp = Config.tempPath;
  if (!temp || !*temp) return false;
  int length = StringLength(temp);
  bool relative = temp[0] != '/';
  if (length + StringLength(startDir) + 2 >= size) return false;
  out[0] = 0;
  if (relative) {
    StringCopy(out, startDir);
    int dirLength = StringLength(out);
    if (dirLength == 0 || out[dirLength - 1] != '/') StringAppend(out, "/");
  }
  StringAppend(out, temp);
  int end = StringLength(out);
  while (end > 1 && out[end - 1] == '/') out[--end] = 0;
  return true;
}

bool StartsWithDirectory(const char* word, const char* directory) {
  int length = StringLength(directory);
  return length > 0 && CompareNoCaseN(word, directory, length) == 0 && (word[length] == 0 || word[length] == '/');
}

// A word of the line's arguments is TempPath by its absolute path, or a path
// inside it (a relative one would name a directory inside the unpacker's own).
bool NamesTempPath(const ConfigLine& line) {
  char absolute[kFullPathSize];
  if (!AbsoluteTempPath(absolute, sizeof absolute)) return false;
  for (int k = 2; k < line.wordCount; k++) {
    if (StartsWithDirectory(line.w[k] ? line.w[k] : "", absolute)) return true;
  }
  return false;
}

// The place of a line that names TempPath is TempPath itself; its unpack.N
// directory, emptied with it, is made again when next needed.
bool PrepareTempPathPlace(Place* place) {
  if (!AbsoluteTempPath(place->directory, sizeof place->directory)) {
    place->directory[0] = 0;
    return false;
  }
  place->prepared = false;
  return true;
}

// The place's directory, made and emptied once per walk. A symbolic link or a
// file of that name (an unpacker could have made one) is removed first, so the
// emptying can never reach outside TempPath. False when there is no TempPath.
bool PreparePlace(Place* place, int index) {
  char temp[kFullPathSize];
  if (!AbsoluteTempPath(temp, sizeof temp - 16)) {
    place->directory[0] = 0;
    return false;
  }
  char number[16];
  StringCopy(place->directory, temp);
  StringAppend(place->directory, "/");
  StringAppend(place->directory, kDirectoryPrefix);
  StringAppend(place->directory, FormatDecimal(number, index + 1));
  if (place->prepared && !IsSymbolicLink(place->directory)) return true;
  FileDelete(place->directory);  // a link or a file of that name; a directory stays
  MakeOwnDirectory(place->directory);
  ClearCheckedTempDirectory(place->directory);
  EmptyDirectoryOnEndSignal(place->directory);
  place->prepared = true;
  return true;
}

// Empties the place's directory (never through a link put in its place).
void EmptyPlace(Place* place) {
  if (place->directory[0] == 0) return;
  if (IsSymbolicLink(place->directory)) {
    FileDelete(place->directory);
    place->prepared = false;
    return;
  }
  ClearCheckedTempDirectory(place->directory);
}

void FreePlace(Place* place) {
  if (place->state == PlaceState::Running) StopChild(&place->run, &place->report);
  if (place->state != PlaceState::Free) EmptyPlace(place);
  place->state = PlaceState::Free;
  place->ordinal = -1;
  if (current == place) current = nullptr;
}

// A link in the place's directory named "archive" and the extension of target.
int LinkAs(const Place& place, const char* target, char* link) {
  const char* extension = ExtensionOf(target);
  if (StringLength(place.directory) + 9 + StringLength(extension) >= kFullPathSize) return -1;
  StringCopy(link, place.directory);
  StringAppend(link, "/archive");
  StringAppend(link, extension);
  return FileLinkTo(target, link);
}

// The further volumes of the archive's group get links of the same plain base
// name, so that an unpacker that follows the volumes finds them.
void LinkVolumes(const Place& place) {
  if (place.line < 0) return;
  static char volume[kFullPathSize];
  static char found[kFullPathSize];
  static char link[kFullPathSize];
  char extension[kVolumeExtensionSize];
  int base = StringLength(place.archive) - StringLength(ExtensionOf(place.archive));
  for (int k = 0; VolumeExtension(place.line, k, extension) == 0; k++) {
    if (base + StringLength(extension) >= kFullPathSize) return;
    StringCopyN(volume, place.archive, base);
    StringAppend(volume, extension);
    if (ResolvePathNoCase(volume, found, sizeof found) != 0 || LinkAs(place, found, link) != 0) return;
  }
}

// The arguments the unpacker runs with. An archive whose name an unpacker
// could read as a pattern or an option ("*.zip", "[ab].zip", "-d.zip") is
// given as a link to it under a plain name ("archive.zip", its volumes beside
// it); other names go as they are, so the unpacker's messages name the file.
// Null when the archive cannot be named safely.
const char* const* RunArguments(Place* place, bool inPlace) {
  const char* name = place->archive;
  for (const char* p = place->archive; *p; p++) {
    if (*p == '/') name = p + 1;
  }
  if (IsPlainArgument(name)) return place->arguments.argv;
  if (!inPlace || LinkAs(*place, place->archive, place->link) != 0) {
    // Without a link only a leading "-" or "@" is harmless: the path is absolute.
    return IsPlainArgument(place->archive) ? place->arguments.argv : nullptr;
  }
  LinkVolumes(*place);
  int i = 0;
  for (; i < place->arguments.count; i++) {
    const char* word = place->arguments.argv[i];
    place->runArgv[i] = i > 0 && SameBytes(word, place->archive) ? place->link : word;
  }
  place->runArgv[i] = nullptr;
  return place->runArgv;
}

// Starts the place's unpacker; a program that cannot start leaves its report.
void StartPlace(Place* place, int index, int ordinal) {
  bool namesTempPath = place->line >= 0 && NamesTempPath(Config.unpacks.lines[place->line]);
  bool inPlace = namesTempPath ? PrepareTempPathPlace(place) : PreparePlace(place, index);
  place->ordinal = ordinal;
  const char* const* argv = RunArguments(place, inPlace);
  static const char* const kNothing[] = {nullptr};
  bool started = StartChild(argv ? argv : kNothing, inPlace ? place->directory : nullptr, &place->run,
                            &place->report);
  place->state = started ? PlaceState::Running : PlaceState::Done;
}

void ServeAll() {
  for (Place& place : places) {
    if (place.state != PlaceState::Running) continue;
    ServeChild(&place.run, &place.report);
    if (!place.run.running) place.state = PlaceState::Done;
  }
}

void WaitForAny(int timeoutMs) {
  ChildRun* runs[kMaxUnpackers];
  int count = 0;
  for (Place& place : places) {
    if (place.state == PlaceState::Running) runs[count++] = &place.run;
  }
  if (count > 0) WaitForChildren(runs, count, timeoutMs);
}

Place* FreePlaceOrNull(int limit, int* index) {
  for (int i = 0; i < limit; i++) {
    if (places[i].state == PlaceState::Free) {
      *index = i;
      return &places[i];
    }
  }
  return nullptr;
}

// The unpacker the walk will run for the entry when it reaches it as a new
// file of its own: the first Unpack line for its extension, with the same
// arguments the description will build. False when it runs none.
bool AheadArguments(const LongFindRecord& record, Place* place) {
  const char* name = reinterpret_cast<const char*>(record.bytes + kLongFindLongName);
  int length = StringLength(name);
  if (length > 255 || CompareNoCase(name, "files.bbs") == 0 || CompareNoCase(name, "descript.ion") == 0) {
    return false;
  }
  uint32_t size = static_cast<uint32_t>(record.bytes[kLongFindSizeLow]) |
                  (static_cast<uint32_t>(record.bytes[kLongFindSizeLow + 1]) << 8) |
                  (static_cast<uint32_t>(record.bytes[kLongFindSizeLow + 2]) << 16) |
                  (static_cast<uint32_t>(record.bytes[kLongFindSizeLow + 3]) << 24);
  if (OrderFind(&scanOrder, name, size) >= 0) return false;  // a known file
  int dot = -1;
  for (int i = 0; i < length; i++) {
    if (name[i] == '.') dot = i;
  }
  if (dot < 0) return false;
  const ConfigLine* line = nullptr;
  for (int i = 0; i < Config.unpacks.count && !line; i++) {
    const ConfigLine& candidate = Config.unpacks.lines[i];
    if (candidate.w[0] && CompareNoCase(candidate.w[0], name + dot) == 0) {
      line = &candidate;
      place->line = i;
    }
  }
  if (!line) return false;
  if (MakeAreaFilePath(walkDirectory, name, place->archive, sizeof place->archive) != 0) return false;
  int baseLength = dot < kMaxHostPath - 1 ? dot : kMaxHostPath - 1;
  StringCopyN(place->infoName, name, baseLength);
  StringAppend(place->infoName, ".inf");
  const char* archive[] = {place->archive};
  const char* files[] = {kDizName, place->infoName};
  int fileCount = IsPlainArgument(place->infoName) ? 2 : 1;
  return BuildArchiverArguments(*line, archive, 1, files, fileCount, &place->arguments) > 0;
}

// Starts unpackers for the new archives ahead while places are free.
void FillAhead() {
  if (walkSearch == nullptr || !aheadStarted || Config.unpacks.count == 0) return;
  int limit = Limit();
  if (limit <= 1) return;
  int index = 0;
  static LongFindRecord record;
  for (Place* place = FreePlaceOrNull(limit, &index); place; place = FreePlaceOrNull(limit, &index)) {
    if (LongFindPeekNext(walkSearch, &record) != 0) {
      walkSearch = nullptr;  // nothing further to look at in this listing
      return;
    }
    ++aheadOrdinal;
    if (AheadArguments(record, place)) StartPlace(place, index, aheadOrdinal);
  }
}

// Makes a place free for the file at hand: the run started for the entry
// furthest ahead gives way.
Place* TakeAPlace(int limit, int* index) {
  Place* place = FreePlaceOrNull(limit, index);
  if (place) return place;
  int furthest = -1;
  for (int i = 0; i < limit; i++) {
    if (places[i].state == PlaceState::Taken) continue;
    if (furthest < 0 || places[i].ordinal > places[furthest].ordinal) furthest = i;
  }
  if (furthest < 0) furthest = 0;
  FreePlace(&places[furthest]);
  *index = furthest;
  return &places[furthest];
}

}  // namespace

int UnpackerLimit() {
  long count = EnvironmentNumber("KESTRAN_UNPACKERS", 1, 0);
  if (count >= 1) return count > kMaxUnpackers ? kMaxUnpackers : static_cast<int>(count);
  // The processors this process may run on (a pinned run gets fewer).
  long processors = 0;
  cpu_set_t usable;
  if (sched_getaffinity(0, sizeof usable, &usable) == 0) processors = CPU_COUNT(&usable);
  if (processors < 1) processors = sysconf(_SC_NPROCESSORS_ONLN);
  if (processors < 1) return 1;
  return processors > kMaxUnpackers ? kMaxUnpackers : static_cast<int>(processors);
}

void BeginUnpackAhead(const int32_t* searchHandle, const char* directory) {
  EndUnpackAhead();
  placeLimit = AnyLineNamesTempPath() ? 1 : UnpackerLimit();
  if (StringLength(directory) >= kMaxHostPath) return;
  StringCopy(walkDirectory, directory);
  walkSearch = searchHandle;
  aheadOrdinal = 0;
  aheadStarted = false;
}

void EndUnpackAhead() {
  walkSearch = nullptr;
  current = nullptr;
  for (Place& place : places) {
    FreePlace(&place);
    if (place.prepared && !IsSymbolicLink(place.directory)) DirRemove(place.directory);
    if (place.prepared) ForgetDirectoryOnEndSignal(place.directory);
    place.prepared = false;
  }
}

void UnpackAheadReached(int ordinal) {
  for (Place& place : places) {
    if (place.state != PlaceState::Free && place.state != PlaceState::Taken && place.ordinal < ordinal) {
      FreePlace(&place);
    }
  }
  if (aheadOrdinal < ordinal) aheadOrdinal = ordinal;  // the look-ahead resumes after this entry
  ServeAll();
  FillAhead();
}

void ServeUnpackers() { ServeAll(); }

void UnpackForCurrentFile(const ArchiverArguments& arguments, const char* archive, int line,
                          CommandReport* report, CommandWatch watch, const char** directory) {
  ReleaseCurrentUnpack();
  aheadStarted = true;
  int limit = Limit();
  Place* place = nullptr;
  for (int i = 0; i < limit && !place; i++) {
    if (places[i].state != PlaceState::Free && SameArguments(places[i].arguments, arguments)) {
      place = &places[i];
    }
  }
  if (!place) {
    int index = 0;
    place = TakeAPlace(limit, &index);
    // The arguments' texts belong to the caller: the place keeps them as they are.
    place->arguments = arguments;
    place->line = line;
    place->archive[0] = 0;
    if (StringLength(archive) < kFullPathSize) StringCopy(place->archive, archive);
    StartPlace(place, index, -1);
  }
  current = place;
  while (place->state == PlaceState::Running) {
    WaitForAny(kPollMilliseconds);
    ServeAll();
    if (place->state == PlaceState::Running && watch && watch()) {
      for (Place& other : places) {
        if (other.state == PlaceState::Running) {
          StopChild(&other.run, &other.report);
          other.state = PlaceState::Done;
        }
      }
    }
  }
  place->state = PlaceState::Taken;
  *report = place->report;
  *directory = place->directory[0] ? place->directory : nullptr;
}

void ReleaseCurrentUnpack() {
  if (current == nullptr) return;
  FreePlace(current);
  current = nullptr;
}

bool IsUnpackDirectoryName(const char* name) {
  int prefix = StringLength(kDirectoryPrefix);
  if (CompareNoCaseN(name, kDirectoryPrefix, prefix) != 0 || name[prefix] == 0) return false;
  for (const char* p = name + prefix; *p; p++) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}
