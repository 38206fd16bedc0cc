// Reading a template: the macros of the five template kinds, compiled into
// steps that a run walks (build/template_run.h). Macros start with "%"; field
// macros read "%NAME&ff&ww".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class TemplateKind { ListHeader, AreaHeader, FileLines, AreaFooter, ListFooter };

// What a field shows, resolved once from its known name.
enum class FieldValue : uint8_t {
  Padding, Day, Month, Year, Hour, Minute, Second, Hundredths, Number, AreaName, Size,
  FileCount, SumSize, SumCount, Description, LongName, ShortName, WrappedDescription
};

// A template is compiled once into steps, then run once per expansion (the
// file lines of an area: once per file). What a template position does
// depends only on the position and the loop state, so each step stands for
// one position and names the step of the position that follows it. Output
// that never changes (plain characters, line breaks, %ENTER, fields of an
// unknown name) is gathered into the tail of the step before it, written when
// that step goes on to its next (a Text step has nothing but its tail).
enum class StepOp : uint8_t {
  End, Text, Close, WholeLongName, WholeShortName, DescriptionLine, AreaLoop, FileLoop,
  FileNumberField, FileDescription, FileLongName, FileShortName, FileWrappedDescription, OtherField,
  UrlLongName
};

struct Step {
  StepOp op = StepOp::End;
  char pad = 0;
  FieldValue value = FieldValue::Padding;  // FileNumberField, OtherField
  bool shortName = false;                  // FileLoop
  uint32_t width = 0;                      // fields
  uint32_t tailAt = 0;                     // the tail: where it starts in Program::text
  uint32_t tailLength = 0;
  int next = 0;    // the step that follows, after the tail
  int skipTo = 0;  // loops: the step after the body
};

struct Program {
  std::vector<Step> steps;
  std::string text;         // the characters of the tails
  std::vector<int> stepAt;  // by template position: its step, -1 when not compiled
  int entry = 0;
};

// Compiles text as a template of kind into program (whose storage is reused).
void CompileTemplate(Program& program, TemplateKind kind, const char* text);
