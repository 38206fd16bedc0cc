// The macro lists of the template editor.
#include "editor/template_macros.h"

namespace {

const char* const kCommentMacros[] = {"%ENTER", "%1S", "%2S", "%3S", "%4S", "%5S",
                                      "%6S",    "%7S", "%8S", "%9S", "%10S"};
const char* const kBegListMacros[] = {"%ENTER", "%DATE", "%MONT", "%YEAR",
                                      "%HOUR",  "%MINT", "%SECS", "%HSEC"};
const char* const kEndListMacros[] = {"%ENTER", "%FOR(AREA){}", "%NUMB", "%AREA",
                                      "%SIZE",  "%FCOL",        "%SUMS", "%SUMC"};
const char* const kBegAreaMacros[] = {"%ENTER", "%NUMB", "%AREA", "%SIZE", "%FCOL"};
const char* const kCntAreaMacros[] = {"%ENTER", "%FOR(COMM||LFILE){}", "%FOR(COMM||SFILE){}",
                                      "%NUMB",  "%SIZE",  "%DATE",  "%MONT",  "%YEAR",
                                      "%HOUR",  "%MINT",  "%SECS",  "%COMM",  "%LFILE", "%SFILE", "%WCOMM",
                                      "%ULFILE"};
const char* const kEndAreaMacros[] = {"%ENTER"};

template <int N>
constexpr TemplateMacros Macros(const char* const (&names)[N], int firstWithParameters,
                                int endWithParameters = N) {
  return {names, N, firstWithParameters, endWithParameters};
}

// In the order of TemplateKind. %ENTER and the loops never take parameters,
// the Comment formats' %nS neither, nor %ULFILE, always the whole name.
const TemplateMacros kMacros[kTemplateKindCount] = {
    Macros(kCommentMacros, 11), Macros(kBegListMacros, 1),     Macros(kEndListMacros, 2),
    Macros(kBegAreaMacros, 1),  Macros(kCntAreaMacros, 3, 15), Macros(kEndAreaMacros, 1),
};

}  // namespace

const TemplateMacros& MacrosOf(TemplateKind kind) { return kMacros[static_cast<int>(kind)]; }

bool MacroTakesParameters(TemplateKind kind, int item) {
  const TemplateMacros& macros = MacrosOf(kind);
  return item >= macros.firstWithParameters && item < macros.endWithParameters;
}

std::string MacroInsertion(TemplateKind kind, int item, const std::string& shown, const char* code,
                           const char* length) {
  std::string text = shown;
  if (MacroTakesParameters(kind, item)) {
    // "%DATE" with code "0" and length "2" becomes "%DATE&0&2"; with both fields empty it becomes
    // "%DATE&&".
    text += '&';
    text += code != nullptr ? code : "";
    text += '&';
    text += length != nullptr ? length : "";
  }
  return text;
}

std::string MacroInsertion(TemplateKind kind, int item, const char* code, const char* length) {
  const TemplateMacros& macros = MacrosOf(kind);
  // Checked before names is indexed, as the item may lie outside the table.
  if (item < 0 || item >= macros.count) return "";
  return MacroInsertion(kind, item, macros.names[item], code, length);
}
