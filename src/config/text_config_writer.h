// kestran2.cfg brought to what Config says, in place: the lines of keys whose
// values did not change stay byte for byte (comments, blank lines, order, line
// ends); a changed single value is rewritten on its line, a changed list entry
// on the line that held it; new lines go beside the lines of their key, else at
// the end of their kind's lines, else at the end of the text. Areas imported
// through Tosser lines are never written.
#pragma once
#include <string>

// oldText: the file's bytes, "" when there is none. 0 with the text to write in
// newText; -1 when a word of Config has no text form (reason names the key and
// why), newText then untouched.
int UpdateTextConfig(const std::string& oldText, std::string& newText, std::string& reason);
