// Indices of the language table's messages and their built-in English texts.
// A language file may hold fewer entries than the program uses (an old or a
// hand-made one): LangEntry then shows the English text of kLangFallbacks, and
// start-up logs which entries the file lacks. english.lng is made from these
// texts. To add a message, give it the next index here and a row in
// kLangFallbacks (in index order); the build appends the English text to the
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

// Entries 27 and later were added after the first language files.
constexpr int kLangTempPathNotSet = 27;        // SCAN refuses to run
constexpr int kLangTempPathUnsafe = 28;        // %1S path
constexpr int kLangConfigOverCapacity = 29;    // %1S key, %2S first line, %3S words, %4S limit, %5S the first dropped
constexpr int kLangProgramFailed = 30;         // %1S program, %2S exit status
constexpr int kLangProgramOutput = 31;         // %1S one line of its output
constexpr int kLangNameNotShown = 32;          // %1S name with "?" for what CP866 lacks
constexpr int kLangTextTooLong = 33;           // %1S key
constexpr int kLangLanguageNotSaved = 34;      // %1S file; one line, for the editor's bar
constexpr int kLangNoWindow = 35;              // %1S reason
constexpr int kLangTosserRecordDamaged = 36;   // %1S file, %2S record number
constexpr int kLangAreaDatabaseDamaged = 37;   // %1S file
constexpr int kLangTosserAreasIgnored = 38;    // %1S file, %2S areas, %3S limit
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
constexpr int kLangEntriesMissing = 52;        // %1S language file, %2S entries ("38-51")
// Configuration diagnostics: %1S file, %2S physical line.
constexpr int kLangConfigUnknownKey = 53;      // %3S key
constexpr int kLangConfigIndentedLine = 54;
constexpr int kLangConfigBraceOpen = 55;       // %2S line of the "{"
constexpr int kLangConfigNoAreas = 56;         // %1S file only
constexpr int kLangConfigFormatUnused = 57;    // %3S format name
constexpr int kLangConfigNoSuchArea = 58;      // %3S selector
constexpr int kLangConfigNotCompiled = 59;     // %1S "kestran2.cfg", %2S "kestran2.dat"
constexpr int kLangCommandFailed = 60;         // %1S command word
constexpr int kLangListNotWritten = 61;        // %1S list file, %2S reason
constexpr int kLangConfigNotWrittenNoOld = 62; // %1S file, %2S reason
constexpr int kLangConfigUtf8 = 63;            // %1S file
constexpr int kLangVesaWithoutWindow = 64;     // %1S reason
constexpr int kLangEndedBySignal = 65;         // %1S signal name
constexpr int kLangAreaTempElsewhere = 66;     // %1S AreaTemp file, %2S AreaInfo file
constexpr int kLangDirectoryNotListed = 67;    // %1S directory, %2S reason
constexpr int kLangAreaPathTooLong = 68;       // %1S file, %2S physical line
constexpr int kLangConfigLinesOverCapacity = 69;  // %1S key, %2S first line, %3S lines, %4S limit
constexpr int kLangAreasLeftOut = 70;          // %1S command word, %2S areas
constexpr int kLangConfigUnknownCharset = 71;  // %1S file, %2S physical line, %3S word
constexpr int kLangListCharsReplaced = 72;     // %1S list file, %2S count, %3S character set
// The run lock: %1S what waits or is refused (a command word, a file), %2S the
// other run's process id, %3S the lock file (%4S the seconds or the reason).
constexpr int kLangRunLockWaiting = 73;
constexpr int kLangRunLockGaveUp = 74;
constexpr int kLangRunLockStopped = 75;
constexpr int kLangRunLockUnusable = 76;       // %2S the lock file, %3S reason
constexpr int kLangRunLockBusy = 77;
// TempPath refused: %1S path.
constexpr int kLangTempPathLink = 78;
constexpr int kLangTempPathNotDirectory = 79;
constexpr int kLangTempPathOtherOwner = 80;
constexpr int kLangTempPathWritableByOthers = 81;
constexpr int kLangCompileRefused = 82;        // %1S "kestran2.cfg", %2S "kestran2.dat"
constexpr int kLangConfigAreaNoPath = 83;      // %1S file, %2S physical line
constexpr int kLangConfigAreaTagPath = 84;     // %1S file, %2S physical line, %3S tag
constexpr int kLangRefusedConfigNotRun = 85;   // %1S command word
// A new file left undescribed by its unpacker: %1S file, %2S program, %3S
// exit status, %4S the unpacker's directory.
constexpr int kLangUnpackerDidNotEnd = 86;
constexpr int kLangUnpackerLeftEmpty = 87;
constexpr int kLangUnpackerNoRoom = 88;
constexpr int kLangAreaExtrasNotWritten = 89;  // %1S AreaInfo file
constexpr int kLangScanDescriptionEdited = 90; // %1S area, %2S file
constexpr int kLangCompileWouldDiscard = 91;   // %1S "kestran2.cfg", %2S "kestran2.dat"
constexpr int kLangScanFileGone = 92;          // %1S area, %2S file
constexpr int kLangScanChangedFile = 93;       // %1S area, %2S file
constexpr int kLangListsLeftOut = 94;          // %1S command word, %2S lists
constexpr int kLangListLinesLeftOut = 95;      // %1S command word, %2S lines
constexpr int kLangCompileLeftOut = 96;        // %1S command word, %2S lines and words

struct LangFallback {
  int index;
  const char* text;  // ASCII, so it is CP866 as it stands
};

inline constexpr LangFallback kLangFallbacks[] = {
    {kLangUsageIntro, "Usage:%ENTER"},
    {kLangUsageScan,
     "    scan the file areas: describe new files, drop vanished ones%ENTER"
     "                  and bring the area database up to date%ENTER"},
    {kLangUsageBuild, "    write the file lists from the area database and the templates%ENTER"},
    {kLangUsageCompile, "  turn the text configuration kestran2.cfg into kestran2.dat%ENTER"},
    {kLangUsageGraph, "    edit the configuration in the graphical editor%ENTER"},
    {kLangUsageLng, "    edit the language file%ENTER"},
    {kLangUsageParam, "          run the words of the Param line of the configuration%ENTER"},
    {kLangUsageExamples,
     "%ENTERSCAN, BUILD and COMPILE can be combined; they run in the order given.%ENTERExamples:%ENTER"},
    {kLangUsagePressKey, "Press any key."},
    {kLangScanArea, "Scanning area %1S%HOME"},
    {kLangScanNewFile, "%1S: new file %2S%ENTER"},
    {kLangScanAreaDone, "%1S: done%ENTER"},
    {kLangScanStopped, "%1S: scan stopped, the area database is unchanged%ENTER"},
    {kLangBuildList, "Building file list %1S%ENTER"},
    {kLangBuildArea, "%1S: area %2S%HOME"},
    {kLangBuildPack, "%1S: packing into %2S%HOME"},
    {kLangBuildListDone, "%1S: done%ENTER"},
    {kLangBuildStopped, "%1S: build stopped, the list was deleted%ENTER"},
    {kLangAskStopScan, "Stop scanning? (Y/N)"},
    {kLangAskStopBuild, "Stop building? (Y/N)"},
    {kLangTypeDescription, "Description: %1S"},
    {kLangConsoleStart, "Press Esc to stop SCAN or BUILD.%ENTER%ENTER"},
    {kLangCompileReading, "Reading %1S%HOME"},
    {kLangCompileRead, "%1S read%ENTER"},
    {kLangCompileUnreadable, "%1S cannot be read: the configuration is unchanged%ENTER"},
    {kLangCompileWriting, "Writing %1S%HOME"},
    {kLangCompileWritten, "%1S written%ENTER"},
    {kLangTempPathNotSet, "TempPath is not set: SCAN needs a temporary directory and does not run%ENTER"},
    {kLangTempPathUnsafe, "TempPath %1S is not safe to empty: it is not used%ENTER"},
    {kLangConfigOverCapacity, "%1S from line %2S: words beyond the %4S a line holds were ignored (%3S in all): %5S%ENTER"},
    {kLangProgramFailed, "%1S failed with exit status %2S%ENTER"},
    {kLangProgramOutput, "  %1S%ENTER"},
    {kLangNameNotShown, "Skipped %1S: the name cannot be shown in code page 866%ENTER"},
    {kLangTextTooLong, "%1S: the text is too long for kestran2.dat%ENTER"},
    {kLangLanguageNotSaved, "The language file %1S could not be saved"},
    {kLangNoWindow, "No window could be opened: %1S%ENTER"},
    {kLangTosserRecordDamaged, "%1S: damaged record %2S skipped%ENTER"},
    {kLangAreaDatabaseDamaged, "The area database %1S is damaged: reading stopped there%ENTER"},
    {kLangTosserAreasIgnored, "Tosser %1S: areas beyond the limit of %3S areas were ignored (%2S in all)%ENTER"},
    {kLangConfigNotWritten, "%1S could not be written (%2S): the old file is kept%ENTER"},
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
    {kLangEntriesMissing, "The language file %1S lacks the entries %2S: their English texts are shown%ENTER"},
    {kLangConfigUnknownKey, "%1S, line %2S: unknown key %3S: the line is ignored%ENTER"},
    {kLangConfigIndentedLine,
     "%1S, line %2S: the line starts with a blank or a tab: it is ignored (only the first line may)%ENTER"},
    {kLangConfigBraceOpen, "%1S, line %2S: this { is never closed: the rest of the file became one word%ENTER"},
    {kLangConfigNoAreas, "%1S: no Area line and no areas from Tosser files: there is nothing to scan or list%ENTER"},
    {kLangConfigFormatUnused,
     "%1S, line %2S: the FileList format %3S names no BegList, BegArea, CntArea, EndArea or EndList line%ENTER"},
    {kLangConfigNoSuchArea, "%1S, line %2S: the FileList selects %3S, which names no area%ENTER"},
    {kLangConfigNotCompiled, "%1S is newer than %2S; run COMPILE%ENTER"},
    {kLangCommandFailed, "%1S did not do all its work: the lines above say why%ENTER"},
    {kLangListNotWritten, "The list %1S was not written (%2S): the old list is kept%ENTER"},
    {kLangConfigNotWrittenNoOld, "%1S could not be written (%2S)%ENTER"},
    {kLangConfigUtf8, "%1S is written in UTF-8: it was read converted to code page 866%ENTER"},
    {kLangVesaWithoutWindow, "Visual VESA without a window: %1S%ENTER"},
    {kLangEndedBySignal, "Ended by %1S: the files being written were removed, the old ones kept%ENTER"},
    {kLangAreaTempElsewhere, "AreaTemp %1S is not on the file system of AreaInfo %2S: SCAN does not run%ENTER"},
    {kLangDirectoryNotListed, "%1S cannot be listed (%2S): the area's stored files are kept%ENTER"},
    {kLangAreaPathTooLong, "%1S, line %2S: the Area path is longer than 255 characters: the area is not scanned%ENTER"},
    {kLangConfigLinesOverCapacity, "%1S from line %2S: lines beyond the limit of %4S were ignored (%3S in all)%ENTER"},
    {kLangAreasLeftOut, "%1S left out the configured areas beyond the limits (%2S in all): they were not scanned or listed%ENTER"},
    {kLangConfigUnknownCharset,
     "%1S, line %2S: the FileList names the character set %3S, which is none of CP866, CP437, UTF8 and HTML: "
     "the list is written in CP866%ENTER"},
    {kLangListCharsReplaced, "%1S: %2S characters that %3S cannot hold were written as ?%ENTER"},
    {kLangRunLockWaiting, "%1S: waiting for another kestran2 run (process %2S)%ENTER"},
    {kLangRunLockGaveUp,
     "%1S does not run: another kestran2 run (process %2S) held %3S for the whole wait (%4S s)%ENTER"},
    {kLangRunLockStopped, "%1S does not run: the wait for another kestran2 run (process %2S) was stopped%ENTER"},
    {kLangRunLockUnusable, "%1S does not run: the lock file %2S cannot be used (%3S)%ENTER"},
    {kLangRunLockBusy, "%1S does not run: another kestran2 run (process %2S) holds %3S%ENTER"},
    {kLangTempPathLink, "TempPath %1S is a symbolic link: it is not used%ENTER"},
    {kLangTempPathNotDirectory, "TempPath %1S is not a directory: it is not used%ENTER"},
    {kLangTempPathOtherOwner, "TempPath %1S belongs to another user: it is not used%ENTER"},
    {kLangTempPathWritableByOthers, "TempPath %1S can be written by other users: it is not used%ENTER"},
    {kLangCompileRefused, "%1S has the mistakes above: it is not compiled and %2S is kept%ENTER"},
    {kLangConfigAreaNoPath, "%1S, line %2S: the Area line names no directory: the line is ignored%ENTER"},
    {kLangConfigAreaTagPath,
     "%1S, line %2S: the area tag %3S looks like part of a path: write a path with blanks in braces, "
     "as in Area {/srv/Old Music/*.*} MUSIC%ENTER"},
    {kLangRefusedConfigNotRun, "%1S does not run: the configuration read from kestran2.cfg has the mistakes above%ENTER"},
    {kLangUnpackerDidNotEnd,
     "%1S is not described this run: %2S did not run to its end (exit status %3S); the next SCAN tries "
     "again%ENTER"},
    {kLangUnpackerLeftEmpty,
     "%1S is not described this run: %2S failed with exit status %3S and left an empty description file; "
     "the next SCAN tries again%ENTER"},
    {kLangUnpackerNoRoom,
     "%1S is not described this run: %2S failed with exit status %3S and %4S has no room left; the next "
     "SCAN tries again%ENTER"},
    {kLangAreaExtrasNotWritten,
     "%1S.extra could not be written: the lists show sizes of 4 GiB and more as stored and new files by their dates%ENTER"},
    {kLangScanDescriptionEdited, "%1S: the description of %2S was edited in files.bbs: the edit is kept%ENTER"},
    {kLangCompileWouldDiscard,
     "%2S is newer than %1S and says something else: COMPILE keeps it. To keep it, save any dialog in "
     "kestran2 GRAPH (that writes %1S too); to use %1S, remove %2S and run COMPILE%ENTER"},
    {kLangScanFileGone, "%1S: file gone: %2S%ENTER"},
    {kLangScanChangedFile, "%1S: changed file %2S%ENTER"},
    {kLangListsLeftOut, "%1S left out the configured lists beyond the limits (%2S in all): they were not written%ENTER"},
    {kLangListLinesLeftOut,
     "%1S left out the Pack and template lines beyond the limits that its lists use (%2S in all): those lists are "
     "not packed or written as configured%ENTER"},
    {kLangCompileLeftOut,
     "%1S left out the lines and words beyond the limits (%2S in all): the compiled configuration lacks them%ENTER"},
};

// Entries 0 .. kLangMessageCount-1, one row each in index order.
constexpr int kLangMessageCount = static_cast<int>(sizeof kLangFallbacks / sizeof kLangFallbacks[0]);

constexpr bool FallbacksInIndexOrder() {
  for (int i = 0; i < kLangMessageCount; ++i) {
    if (kLangFallbacks[i].index != i) return false;
  }
  return true;
}
static_assert(FallbacksInIndexOrder(), "kLangFallbacks holds one row per message, in index order");
