/*
 * Turns calendar dates into day numbers whose differences are ages, and uses them to thin an
 * area's table in place. KeepNewFiles puts each record to IsNewFile, closes the gaps and totals
 * what stays. Rejected records are freed, so no pointer to them may be used afterwards.
 */
#include "build/new_files.h"

#include "platform/files.h"
#include "scan/area_database.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Days since 1 March of year 0 of the proleptic Gregorian calendar; any month
// and day are taken (a damaged date gives some day, never a fault).
int64_t DayNumber(int64_t year, int64_t month, int64_t day) {
  if (month < 1) month = 1;
  if (month > 12) month = 12;
  // January and February count as months 10 and 11 of the year before, so a leap day ends its year
  // and shifts no later month.
  if (month <= 2) year -= 1;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra;
}

}  // namespace

bool IsNewFile(const FileRecord& file, int days, const DateRecord& today, const TimeRecord& now) {
  int64_t nowDay = DayNumber(today.year, today.month, today.day);
  if (file.arrivalDate != 0) {
    // The day SCAN first saw it, whatever date the file itself carries.
    uint16_t arrival = file.arrivalDate;
    // Whole days, no clock time: with days 7, an arrival six days ago passes and one seven days
    // ago fails; a later date than today gives a negative difference and passes.
    return nowDay - DayNumber(1980 + (arrival >> 9), (arrival >> 5) & 15, arrival & 31) < days;
  }
  int64_t fileDay = DayNumber(1980 + (file.fileDate >> 9), (file.fileDate >> 5) & 15, file.fileDate & 31);
  int64_t fileSecond = (file.fileTime >> 11) * 3600 + ((file.fileTime >> 5) & 63) * 60 + (file.fileTime & 31) * 2;
  int64_t nowSecond = now.hour * 3600 + now.minute * 60 + now.second;
  int64_t age = (nowDay - fileDay) * kSecondsPerDay + (nowSecond - fileSecond);
  return age < days * kSecondsPerDay;
}

void KeepNewFiles(AreaFileTable& table, int days, const DateRecord& today, const TimeRecord& now,
                  uint32_t* count, uint32_t* totalSize, uint64_t* totalBytes) {
  uint32_t kept = 0;
  uint32_t total = 0;
  uint64_t bytes = 0;
  for (uint32_t i = 0; i < table.held; ++i) {
    FileRecord* record = table.files[i];
    if (record == nullptr) continue;
    if (!IsNewFile(*record, days, today, now)) {
      FreeFileRecord(record);
      continue;
    }
    table.files[kept++] = record;
    total = AddAreaSize(total, record->size);
    bytes += FileSize(*record);
  }
  // Slots from kept on still point to records moved down or freed, so they are cleared before held
  // shrinks.
  for (uint32_t i = kept; i < table.held; ++i) table.files[i] = nullptr;
  table.held = kept;
  *count = kept;
  *totalSize = total;
  *totalBytes = bytes;
}
