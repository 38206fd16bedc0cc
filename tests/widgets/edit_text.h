// The text an Edit gives back (message 12), for the tests that look at fields.
#pragma once
#include <string>

#include "widgets/edit.h"

inline std::string EditTextOf(Widget* edit, int id = 0) {
  std::string text(edit->HandleMessage(MsgEditLength, id) + 1, '\0');
  edit->HandleMessage(MsgEditGetText, id, text.data());
  text.resize(text.size() - 1);
  return text;
}
