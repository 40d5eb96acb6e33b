// The two options every program answers before it takes the terminal: --help (a short usage) and
// --version. Any other argument is left alone, as batch files that pass one on rely on.
#pragma once

#include <ostream>
#include <string_view>

struct ProgramInfo {
  std::string_view name;     // the command, "vorline"
  std::string_view purpose;  // what the program does, a few lines ending in a newline
};

// The usage: the purpose, the settings and where the README lies.
void WriteUsage(std::ostream& out, const ProgramInfo& program);
// "vorline 1.0.0".
void WriteVersion(std::ostream& out, const ProgramInfo& program);
// The first --help or --version among the arguments is answered on out; true when one was, and
// the program then ends with status 0 without touching the terminal or any file.
bool AnswerInfoOption(int argc, const char* const* argv, const ProgramInfo& program,
                      std::ostream& out);
