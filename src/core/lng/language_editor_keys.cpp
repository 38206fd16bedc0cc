// The language editor's keys, examined in a fixed order, and the editing of
// LangTable they do: cursor and scroll moves, deleting and joining, splitting,
// and typing with blank padding.
#include <cstdlib>

#include "config/config.h"
#include "core/lng/language_editor_state.h"
#include "core/console/messages.h"
#include "input/keyboard.h"
#include "platform/memory.h"
#include "platform/strings.h"

namespace {

constexpr uint8_t kScanF2 = 0x3C, kScanRight = 0x4D, kScanLeft = 0x4B, kScanDown = 0x50,
                  kScanUp = 0x48, kScanPageUp = 0x49, kScanPageDown = 0x51, kScanEnd = 0x4F,
                  kScanHome = 0x47, kScanDelete = 0x53;

int CurrentEntry(const LangEditorState& s) { return s.firstEntry + s.windowRow; }
int Position(const LangEditorState& s) { return s.screenColumn + s.scrollColumn; }
// An empty table still has its one (empty) line.
int LastEntry() { return langCount > 0 ? langCount - 1 : 0; }

const char* EntryText(int entry) {
  return entry < langCount && LangTable[entry] ? LangTable[entry] : "";
}

// Entry 0 of an empty table comes into being when something is put into it.
void MakeEntryReal(int entry) {
  if (entry < langCount) return;
  LangTable[entry] = static_cast<char*>(AllocateOrExit(1));
  LangTable[entry][0] = 0;
  langCount = entry + 1;
}

// Replaces the entry's text by a new allocation of length bytes (then a zero).
char* ResizeEntry(int entry, int length) {
  MakeEntryReal(entry);
  char* text = static_cast<char*>(ReallocateOrExit(LangTable[entry], length + 1u));
  text[length] = 0;
  LangTable[entry] = text;
  return text;
}

void TrimTrailingBlanks(int entry) {
  char* text = LangTable[entry];
  int length = StringLength(text);
  while (length > 0 && text[length - 1] == ' ') --length;
  text[length] = 0;
}

// Removes the entry; the ones behind it move up.
void RemoveEntry(int entry) {
  std::free(LangTable[entry]);
  for (int i = entry; i + 1 < langCount; ++i) LangTable[i] = LangTable[i + 1];
  LangTable[--langCount] = nullptr;
}

// Puts text as a new entry at index entry; the ones from there on move down.
void InsertEntry(int entry, char* text) {
  for (int i = langCount; i > entry; --i) LangTable[i] = LangTable[i - 1];
  LangTable[entry] = text;
  ++langCount;
}

char* CopyText(const char* text, int length) {
  char* copy = static_cast<char*>(AllocateOrExit(length + 1u));
  StringCopyN(copy, text, length);
  return copy;
}

void MoveRight(LangEditorState* s) {
  if (s->screenColumn < kLastScreenColumn) ++s->screenColumn;
  else ++s->scrollColumn;
}

void MoveLeft(LangEditorState* s) {
  if (Position(*s) == 0) return;
  if (s->screenColumn > 0) --s->screenColumn;
  else --s->scrollColumn;
}

void MoveDown(LangEditorState* s) {
  if (CurrentEntry(*s) >= LastEntry()) return;
  if (s->windowRow < kLastWindowRow) ++s->windowRow;
  else ++s->firstEntry;
}

void MoveUp(LangEditorState* s) {
  if (CurrentEntry(*s) == 0) return;
  if (s->windowRow > 0) --s->windowRow;
  else --s->firstEntry;
}

void PageUp(LangEditorState* s) {
  int current = CurrentEntry(*s);
  if (current == 0) return;
  if (s->firstEntry > kEditorRows) {
    s->firstEntry -= kEditorRows;
  } else {
    s->firstEntry = 0;
    s->windowRow = current > kEditorRows ? current - kEditorRows : 0;
  }
}

void PageDown(LangEditorState* s) {
  int current = CurrentEntry(*s);
  if (current >= LastEntry()) return;
  if (current < langCount - kEditorRows) {
    s->firstEntry += kEditorRows;
  } else {
    s->firstEntry = langCount - 1;
    s->windowRow = 0;
  }
}

// The cursor to the end of a text of the given length, scrolling as needed.
void MoveToEnd(LangEditorState* s, int length) {
  if (length > s->scrollColumn + kLastScreenColumn) {
    s->scrollColumn = length - kLastScreenColumn;
    s->screenColumn = kLastScreenColumn;
  } else if (length > s->scrollColumn) {
    s->screenColumn = length - s->scrollColumn;
  } else {
    s->screenColumn = 0;
    s->scrollColumn = length;
  }
}

void MoveHome(LangEditorState* s) { s->screenColumn = s->scrollColumn = 0; }

// Removes the character at position at, then the text's trailing blanks.
void RemoveCharacter(int entry, int at) {
  char* text = LangTable[entry];
  int length = StringLength(text);
  for (int i = at; i < length; ++i) text[i] = text[i + 1];
  TrimTrailingBlanks(entry);
}

// Delete: the character under the cursor, or past the end the next entry joined
// on after blanks up to the cursor. A join that would pass 255 bytes is refused.
void DeleteAtCursor(LangEditorState* s) {
  int entry = CurrentEntry(*s), p = Position(*s), length = StringLength(EntryText(entry));
  if (p < length) {
    RemoveCharacter(entry, p);
    return;
  }
  if (entry >= langCount - 1) return;
  int nextLength = StringLength(LangTable[entry + 1]);
  if (p + nextLength > kLangTextMax) return;
  char* text = ResizeEntry(entry, p + nextLength);
  for (int i = length; i < p; ++i) text[i] = ' ';
  CopyMemory8(text + p, LangTable[entry + 1], nextLength);
  RemoveEntry(entry + 1);
}

// Backspace at the start of an entry: it is joined onto the end of the previous
// one and the cursor stands where the two meet. Refused past 255 bytes.
void JoinWithPrevious(LangEditorState* s) {
  int entry = CurrentEntry(*s);
  if (entry == 0 || entry >= langCount) return;
  int previousLength = StringLength(LangTable[entry - 1]);
  int length = StringLength(LangTable[entry]);
  if (previousLength + length > kLangTextMax) return;
  char* text = ResizeEntry(entry - 1, previousLength + length);
  CopyMemory8(text + previousLength, LangTable[entry], length);
  RemoveEntry(entry);
  MoveToEnd(s, previousLength);
  MoveUp(s);
}

void Backspace(LangEditorState* s) {
  int entry = CurrentEntry(*s), p = Position(*s), length = StringLength(EntryText(entry));
  if (p > length) {
    MoveLeft(s);
  } else if (p > 0) {
    RemoveCharacter(entry, p - 1);
    MoveLeft(s);
  } else {
    JoinWithPrevious(s);
  }
}

// Enter: the text from the cursor on becomes a new entry behind this one. With
// all slots of the table in use nothing happens.
void SplitAtCursor(LangEditorState* s) {
  int entry = CurrentEntry(*s), p = Position(*s);
  MakeEntryReal(entry);
  if (langCount >= kLangCapacity) return;
  char* text = LangTable[entry];
  int length = StringLength(text);
  if (p < length) {
    InsertEntry(entry + 1, CopyText(text + p, length - p));
    text[p] = 0;
    TrimTrailingBlanks(entry);
  } else {
    InsertEntry(entry + 1, CopyText("", 0));
  }
  MoveHome(s);
  if (s->windowRow < kLastWindowRow) ++s->windowRow;
  else ++s->firstEntry;
}

// A typed character goes in at the cursor, past the end after blank padding; a
// blank past the end only moves the cursor. A text never grows past 255 bytes.
void TypeCharacter(LangEditorState* s, uint8_t character) {
  int entry = CurrentEntry(*s), p = Position(*s), length = StringLength(EntryText(entry));
  if (p > length && character == ' ') {
    MoveRight(s);
    return;
  }
  int newLength = (p > length ? p : length) + 1;
  if (newLength > kLangTextMax) return;
  char* text = ResizeEntry(entry, newLength);
  for (int i = length; i < p; ++i) text[i] = ' ';
  for (int i = newLength - 1; i > p; --i) text[i] = text[i - 1];
  text[p] = static_cast<char>(character);
  MoveRight(s);
}

void Save(LangEditorState* s) {
  bool failed = SaveLangTable(Config.lengFile) == -1;
  if (failed != s->saveFailed) {
    s->saveFailed = failed;
    DrawEditorBars(*s);
  }
}

bool Held(uint8_t scan) { return KeyState.keyDown[scan] != 0; }

void MoveToEndOfCurrent(LangEditorState* s) { MoveToEnd(s, StringLength(EntryText(CurrentEntry(*s)))); }

// The keys that act once per make code, in the order they are examined.
struct KeyAction {
  uint8_t scan;
  void (*act)(LangEditorState*);
};
constexpr KeyAction kKeyActions[] = {
    {kScanRight, MoveRight},      {kScanLeft, MoveLeft},   {kScanDown, MoveDown},
    {kScanUp, MoveUp},            {kScanPageUp, PageUp},   {kScanPageDown, PageDown},
    {kScanEnd, MoveToEndOfCurrent},          {kScanHome, MoveHome},   {kScanDelete, DeleteAtCursor},
    {kScanBackspace, Backspace},  {kScanEnter, SplitAtCursor},
};

}  // namespace

EditorAction HandleEditorKey(LangEditorState* state) {
  if (Held(kScanAlt) && Held(kScanX)) return EditorAction::Leave;
  if (Held(kScanF2)) {
    // F2 stays down: the table is written again on every pass while it is held.
    Save(state);
    return EditorAction::Handled;
  }
  for (const KeyAction& key : kKeyActions) {
    if (!Held(key.scan)) continue;
    key.act(state);
    KeyState.keyDown[key.scan] = 0;
    return EditorAction::Handled;
  }
  uint8_t character = KeyState.lastChar;
  if (character == 0) return EditorAction::None;
  TypeCharacter(state, character);
  KeyState.lastChar = 0;
  return EditorAction::Handled;
}
