// Builds a language file from its text source (data/lang/*.txt): for every
// message one length byte and its CP866 text, in index order.
// Usage: make_lang <source.txt> <output.lng>, or make_lang - <output.lng> for the
// built-in English texts alone (english.lng).
//
// A source line is an index, a blank and the text in double quotes (UTF-8, \"
// a quote, \\ a backslash); "#" lines and empty lines are skipped. Indices run
// from 0 without gaps. Messages the source does not have (yet) are filled with
// the English texts of message_ids.h, so every shipped file holds all of them. The
// output is written under a temporary name and renamed, so a failed run leaves
// no partial file behind.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/console/message_ids.h"
#include "platform/codepage.h"

namespace {

constexpr int kTextMax = 255;

int Fail(const char* path, int line, const std::string& problem) {
  std::fprintf(stderr, "make_lang: %s:%d: %s\n", path, line, problem.c_str());
  return 1;
}

// Decodes one UTF-8 character; its byte count, or 0 when the bytes are not UTF-8.
int DecodeUtf8(const std::string& text, size_t at, uint32_t* codepoint) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  int count = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
            : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (count == 0 || at + count > text.size()) return 0;
  uint32_t value = count == 1 ? lead : lead & (0x7F >> count);
  for (int i = 1; i < count; ++i) {
    unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  *codepoint = value;
  return count;
}

// The quoted text of a line as CP866, or an error message in *problem.
bool ParseText(const std::string& quoted, std::string* out, std::string* problem) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
    *problem = "the text must stand in double quotes";
    return false;
  }
  std::string body = quoted.substr(1, quoted.size() - 2);
  for (size_t i = 0; i < body.size();) {
    if (body[i] == '\\') {
      if (i + 1 >= body.size() || (body[i + 1] != '"' && body[i + 1] != '\\')) {
        *problem = "only \\\" and \\\\ may follow a backslash";
        return false;
      }
      out->push_back(body[i + 1]);
      i += 2;
      continue;
    }
    if (body[i] == '"') {
      *problem = "a quote inside the text must be written \\\"";
      return false;
    }
    uint32_t codepoint = 0;
    int count = DecodeUtf8(body, i, &codepoint);
    int byte = count > 0 && codepoint >= 0x20 ? UnicodeToCp866(codepoint) : -1;
    if (byte <= 0) {
      *problem = "a character that code page 866 cannot hold at byte " + std::to_string(i + 1);
      return false;
    }
    out->push_back(static_cast<char>(byte));
    i += static_cast<size_t>(count);
  }
  if (out->size() > kTextMax) {
    *problem = "the text has " + std::to_string(out->size()) + " bytes, at most 255 fit";
    return false;
  }
  return true;
}

std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

int ReadSource(const char* path, std::vector<std::string>* texts) {
  FILE* in = std::fopen(path, "rb");
  if (!in) return Fail(path, 0, "cannot be opened");
  char buffer[4096];
  int lineNumber = 0;
  int status = 0;
  while (status == 0 && std::fgets(buffer, sizeof buffer, in)) {
    ++lineNumber;
    std::string line = WithoutLineEnd(buffer);
    if (line.empty() || line[0] == '#') continue;
    size_t blank = line.find(' ');
    std::string number = line.substr(0, blank);
    if (blank == std::string::npos || number.empty() || number.size() > 4 ||
        number.find_first_not_of("0123456789") != std::string::npos) {
      status = Fail(path, lineNumber, "a line starts with the message index and a blank");
    } else if (std::stoul(number) != texts->size()) {
      status = Fail(path, lineNumber, "index " + number + " where " +
                                          std::to_string(texts->size()) + " comes next");
    } else {
      std::string text, problem;
      if (ParseText(line.substr(blank + 1), &text, &problem)) texts->push_back(text);
      else status = Fail(path, lineNumber, problem);
    }
  }
  std::fclose(in);
  return status;
}

// The English texts of the messages after the source's last one.
int AppendFallbacks(std::vector<std::string>* texts) {
  for (const LangFallback& entry : kLangFallbacks) {
    if (std::string(entry.text).size() > kTextMax) {
      return Fail("message_ids.h", 0, "message " + std::to_string(entry.index) + " is too long");
    }
    if (static_cast<size_t>(entry.index) == texts->size()) texts->push_back(entry.text);
  }
  return 0;
}

int WriteOutput(const char* path, const std::vector<std::string>& texts) {
  std::string temporary = std::string(path) + ".tmp";
  FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) return Fail(temporary.c_str(), 0, "cannot be created");
  bool ok = true;
  for (const std::string& text : texts) {
    ok = ok && std::fputc(static_cast<int>(text.size()), out) != EOF;
    ok = ok && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  }
  ok = std::fclose(out) == 0 && ok;
  if (ok && std::rename(temporary.c_str(), path) == 0) return 0;
  std::remove(temporary.c_str());
  return Fail(path, 0, "cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_lang <source.txt> <output.lng>\n");
    return 2;
  }
  std::vector<std::string> texts;
  if (std::string(argv[1]) != "-" && ReadSource(argv[1], &texts) != 0) return 1;
  if (AppendFallbacks(&texts) != 0) return 1;
  return WriteOutput(argv[2], texts);
}
