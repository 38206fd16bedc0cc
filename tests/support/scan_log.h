// The log of SCAN runs without what differs from run to run, for logs of
// runs that must agree compared byte for byte.
#pragma once
#include <string>

// Whether a log line is the line a run starts with: "YYYY-MM-DD HH:MM:SS words".
inline bool IsRunLine(const std::string& line) {
  return line.size() > 19 && line[4] == '-' && line[7] == '-' && line[10] == ' ' && line[13] == ':' &&
         line[16] == ':';
}

// The log without its first lines (banner, date and time of the run) and the
// date-and-time line of every later run.
inline std::string LogAfterStart(const std::string& log) {
  size_t at = log.find("Scanning area");
  std::string rest = at == std::string::npos ? log : log.substr(at);
  std::string kept;
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find('\n', start);
    end = end == std::string::npos ? rest.size() : end + 1;
    std::string line = rest.substr(start, end - start);
    if (!IsRunLine(line)) kept += line;
    start = end;
  }
  return kept;
}
