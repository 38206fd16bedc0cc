// Indices of the language table's messages. Entries 0-26 are the messages every
// language file holds; the entries from kLangFirstExtra on were added later, so an
// older or a user's language file may lack them: LangEntry then shows the English
// text of kLangFallbacks. To add a message, give it the next index here and a row
// in kLangFallbacks (in index order); the build appends the English text to the
// shipped language files that do not translate it yet.
#pragma once

// The usage screen.
constexpr int kLangUsageIntro = 0;
constexpr int kLangUsageScan = 1;
constexpr int kLangUsageBuild = 2;
constexpr int kLangUsageCompile = 3;
constexpr int kLangUsageGraph = 4;
constexpr int kLangUsageLng = 5;
constexpr int kLangUsageParam = 6;
constexpr int kLangUsageExamples = 7;
constexpr int kLangUsagePressKey = 8;
// SCAN: %1S area name (and %2S file name for kLangScanNewFile).
constexpr int kLangScanArea = 9;
constexpr int kLangScanNewFile = 10;
constexpr int kLangScanAreaDone = 11;
constexpr int kLangScanStopped = 12;
// BUILD: %1S list file (%2S area name or archive file).
constexpr int kLangBuildList = 13;
constexpr int kLangBuildArea = 14;
constexpr int kLangBuildPack = 15;
constexpr int kLangBuildListDone = 16;
constexpr int kLangBuildStopped = 17;
// One-row questions and prompts (no line breaks).
constexpr int kLangAskStopScan = 18;
constexpr int kLangAskStopBuild = 19;
constexpr int kLangTypeDescription = 20;  // %1S text typed so far
constexpr int kLangConsoleStart = 21;
// COMPILE: %1S "kestran2.cfg" or "kestran2.dat".
constexpr int kLangCompileReading = 22;
constexpr int kLangCompileRead = 23;
constexpr int kLangCompileUnreadable = 24;
constexpr int kLangCompileWriting = 25;
constexpr int kLangCompileWritten = 26;

constexpr int kLangFirstExtra = 27;
constexpr int kLangTempPathNotSet = 27;        // SCAN refuses to run
constexpr int kLangTempPathUnsafe = 28;        // %1S path
constexpr int kLangConfigOverCapacity = 29;    // %1S key, %2S line number
constexpr int kLangProgramFailed = 30;         // %1S program, %2S exit status
constexpr int kLangProgramOutput = 31;         // %1S one line of its output
constexpr int kLangNameNotShown = 32;          // %1S name with "?" for what CP866 lacks
constexpr int kLangTextTooLong = 33;           // %1S key
constexpr int kLangLanguageNotSaved = 34;      // %1S file; one line, for the editor's bar
constexpr int kLangNoWindow = 35;              // %1S reason
constexpr int kLangTosserRecordDamaged = 36;   // %1S file, %2S record number
constexpr int kLangAreaDatabaseDamaged = 37;   // %1S file
constexpr int kLangTosserAreasIgnored = 38;    // %1S file
constexpr int kLangConfigNotWritten = 39;      // %1S file
constexpr int kLangListNotCreated = 40;        // %1S list file
constexpr int kLangPackFailedListKept = 41;    // %1S list file, %2S archive file
constexpr int kLangScanNoAreaInfo = 42;        // SCAN refuses to run
constexpr int kLangScanNoAreaTemp = 43;        // SCAN refuses to run
constexpr int kLangScanSameDatabase = 44;      // %1S AreaInfo file
constexpr int kLangTempPathNotEntered = 45;    // %1S path
constexpr int kLangDatabaseNotCreated = 46;    // %1S AreaTemp file, %2S AreaInfo file
constexpr int kLangDatabaseNotWritten = 47;    // %1S AreaTemp file, %2S AreaInfo file
constexpr int kLangDatabaseNotReplaced = 48;   // %1S AreaTemp file, %2S AreaInfo file
constexpr int kLangPathTooLong = 49;           // %1S path of a skipped directory entry
constexpr int kLangNameTooLong = 50;           // %1S path of a skipped file
constexpr int kLangAreaHeadsDamaged = 51;      // %1S file

struct LangFallback {
  int index;
  const char* text;  // ASCII, so it is CP866 as it stands
};

inline constexpr LangFallback kLangFallbacks[] = {
    {kLangTempPathNotSet, "TempPath is not set: SCAN needs a temporary directory and does not run%ENTER"},
    {kLangTempPathUnsafe, "TempPath %1S is not safe to empty: it is not used%ENTER"},
    {kLangConfigOverCapacity, "%1S in line %2S: lines or words beyond its capacity were ignored%ENTER"},
    {kLangProgramFailed, "%1S failed with exit status %2S%ENTER"},
    {kLangProgramOutput, "  %1S%ENTER"},
    {kLangNameNotShown, "Skipped %1S: the name cannot be shown in code page 866%ENTER"},
    {kLangTextTooLong, "%1S: the text is too long for kestran2.dat%ENTER"},
    {kLangLanguageNotSaved, "The language file %1S could not be saved"},
    {kLangNoWindow, "No window could be opened: %1S%ENTER"},
    {kLangTosserRecordDamaged, "%1S: damaged record %2S skipped%ENTER"},
    {kLangAreaDatabaseDamaged, "The area database %1S is damaged: reading stopped there%ENTER"},
    {kLangTosserAreasIgnored, "%1S: areas beyond the 100 of the area list were ignored%ENTER"},
    {kLangConfigNotWritten, "%1S could not be written: the old file is kept%ENTER"},
    {kLangListNotCreated, "The list file %1S could not be created: this list is skipped%ENTER"},
    {kLangPackFailedListKept, "%2S was not made: the list is kept as %1S%ENTER"},
    {kLangScanNoAreaInfo, "AreaInfo is not set: SCAN has no area database to write and does not run%ENTER"},
    {kLangScanNoAreaTemp, "AreaTemp is not set: SCAN has no file for the new area database and does not run%ENTER"},
    {kLangScanSameDatabase, "AreaTemp must name another file than AreaInfo (%1S): SCAN does not run%ENTER"},
    {kLangTempPathNotEntered, "TempPath %1S cannot be made or entered: SCAN does not run%ENTER"},
    {kLangDatabaseNotCreated, "%1S cannot be created: the area database %2S is left as it was%ENTER"},
    {kLangDatabaseNotWritten, "Writing %1S failed (disk full or not writable): %2S is left as it was%ENTER"},
    {kLangDatabaseNotReplaced, "%1S cannot be renamed to %2S: %2S is left as it was%ENTER"},
    {kLangPathTooLong, "Skipped %1S: the path is too long%ENTER"},
    {kLangNameTooLong, "Skipped %1S: the name is longer than 255 characters%ENTER"},
    {kLangAreaHeadsDamaged, "The area database %1S is damaged: the area heads after the damage are ignored%ENTER"},
};

constexpr int kLangFallbackCount = static_cast<int>(sizeof kLangFallbacks / sizeof kLangFallbacks[0]);
