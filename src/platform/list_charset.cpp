/*
 * Converts CP866 list text by table: each of the 256 byte values has its finished output form
 * stored, and ConvertListText joins these forms. ListCharsetByName turns a setting's word into the
 * set, and TableOf supplies the table for it; CP866 itself bypasses the tables and is copied.
 * Bytes are converted independently and nothing is carried between calls, so a text may be passed
 * in pieces split anywhere.
 */
#include "platform/list_charset.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/strings.h"

namespace {

// Unicode of the CP437 bytes 80-FF.
constexpr uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The converted form of each CP866 byte, made once: up to three bytes, and
// whether the set lacks the character (its form is then "?").
struct Form {
  char bytes[kListCharsetMaxBytes];
  uint8_t length;
  bool missing;
};
struct FormTable {
  Form form[256];
};

FormTable MakeUtf8Table() {
  FormTable table{};
  for (int c = 0; c < 256; ++c) {
    Form& f = table.form[c];
    // Byte 0x80 is U+0410 and takes two bytes in UTF-8, while the shade 0xB0 is U+2591 and takes
    // three. CP866 has nothing above U+FFFF, so no form outgrows Form::bytes.
    uint32_t codepoint = c < 0x80 ? static_cast<uint32_t>(c) : Cp866ToUnicode(static_cast<uint8_t>(c));
    char bytes[4];
    f.length = static_cast<uint8_t>(EncodeUtf8(codepoint, bytes));
    std::memcpy(f.bytes, bytes, f.length);
  }
  return table;
}

FormTable MakeCp437Table() {
  FormTable table{};
  for (int c = 0; c < 256; ++c) {
    Form& f = table.form[c];
    f.length = 1;
    f.bytes[0] = static_cast<char>(c);
    if (c < 0x80) continue;
    uint32_t codepoint = Cp866ToUnicode(static_cast<uint8_t>(c));
    // Taken as missing until the search below finds the same code point in CP437.
    f.bytes[0] = '?';
    f.missing = true;
    // 0xB0 is U+2591, found at index 48, so the result is 0x80 + 48 = 0xB0. The Cyrillic 0x80,
    // U+0410, is not in the table and stays "?".
    for (int b = 0; b < 128; ++b) {
      if (kCp437High[b] != codepoint) continue;
      f.bytes[0] = static_cast<char>(0x80 + b);
      f.missing = false;
      break;
    }
  }
  return table;
}

// UTF-8 without the control characters a page may not hold: all but the tab,
// line feed, form feed and carriage return.
FormTable MakeHtmlTable() {
  FormTable table = MakeUtf8Table();
  for (int c = 1; c < 0x80; ++c) {
    if ((c >= 0x20 && c != 0x7F) || c == '\t' || c == '\n' || c == '\f' || c == '\r') continue;
    // Marked missing, so ConvertListText counts these controls as replaced too.
    table.form[c] = Form{{'?'}, 1, true};
  }
  return table;
}

const FormTable& TableOf(ListCharset set) {
  // The first call builds all three tables, whichever set it asks for; later calls only read them.
  static const FormTable utf8 = MakeUtf8Table();
  static const FormTable cp437 = MakeCp437Table();
  static const FormTable html = MakeHtmlTable();
  // Cp866 would fall through to the UTF-8 table, so ConvertListText must deal with that set before
  // calling here.
  return set == ListCharset::Cp437 ? cp437 : set == ListCharset::Html ? html : utf8;
}

}  // namespace

bool ListCharsetByName(const char* word, ListCharset* set) {
  static const struct {
    const char* name;
    ListCharset set;
  } kNames[] = {{"", ListCharset::Cp866},
                {"CP866", ListCharset::Cp866},
                {"CP437", ListCharset::Cp437},
                {"UTF8", ListCharset::Utf8},
                {"UTF-8", ListCharset::Utf8},
                {"HTML", ListCharset::Html}};
  for (const auto& n : kNames) {
    // A null word is compared as "", which the first row maps to Cp866. *set is written only on a
    // match.
    if (CompareNoCase(word ? word : "", n.name) == 0) {
      *set = n.set;
      return true;
    }
  }
  return false;
}

size_t ConvertListText(ListCharset set, const char* text, size_t length, char* out, uint64_t* replaced) {
  if (set == ListCharset::Cp866) {
    if (length > 0) std::memcpy(out, text, length);
    return length;
  }
  const FormTable& table = TableOf(set);
  size_t used = 0;
  uint64_t missing = 0;
  for (size_t i = 0; i < length; ++i) {
    // The cast matters where char is signed: byte 0x80 would otherwise be a negative index.
    const Form& f = table.form[static_cast<uint8_t>(text[i])];
    if (f.length == 1) {
      out[used++] = f.bytes[0];
    } else {
      std::memcpy(out + used, f.bytes, f.length);
      used += f.length;
    }
    // missing is a bool and adds 0 or 1. The sum is added to *replaced, not stored over it, so a
    // caller can total several calls but must set the counter beforehand.
    missing += f.missing;
  }
  *replaced += missing;
  return used;
}
