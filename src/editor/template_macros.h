// What the template editor offers for each kind of text: the macros of its
// list, in order, and which of them take a padding code and a width.
#pragma once
#include <string>

enum class TemplateKind { Comment, BegList, EndList, BegArea, CntArea, EndArea };
constexpr int kTemplateKindCount = 6;

struct TemplateMacros {
  const char* const* names;
  int count;
  int firstWithParameters;  // items from this one on get "&code&length"; count for none
  int endWithParameters;    // up to this one, not included
};
const TemplateMacros& MacrosOf(TemplateKind kind);

// Whether item of kind's list takes the padding code and width.
bool MacroTakesParameters(TemplateKind kind, int item);
// The text Insert puts in for item of kind's list: the macro, followed by "&",
// code, "&" and length when the item takes them (the fields' texts as typed,
// empty ones too); "" when item names no macro.
std::string MacroInsertion(TemplateKind kind, int item, const char* code, const char* length);
// The same for the text the list shows for item (the list can be edited).
std::string MacroInsertion(TemplateKind kind, int item, const std::string& shown, const char* code,
                           const char* length);
