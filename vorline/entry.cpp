/*
 * Answers an information option on the ordinary output and ends there, or else runs the editor on
 * a terminal, whose result becomes the exit code.
 */
#include <iostream>

#include "platform/pc/pc.h"
#include "platform/terminal/info_options.h"
#include "platform/terminal/run_on_terminal.h"
#include "toolkit/context.h"
#include "vorline/main.h"

namespace {

constexpr ProgramInfo VorlineInfo{
    "vorline",
    "Edits the one-line description of the current directory, the first line of VOR_DIF.INF:\n"
    "an attribute code (inspected, music, sound, where it runs, operating system, valuation)\n"
    "and a free remark. Get Dir_Info shows an info file of the directory or one above it\n"
    "(FILE_ID.DIZ, README.TXT and the others listed in VOR_SCAN.DAT beside the program) and\n"
    "takes the line you pick as the remark. In the viewer, F7 asks for a text to find and\n"
    "Shift+F7 (or Ctrl+L) finds it again; Enter picks the current line, Esc picks nothing.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (AnswerInfoOption(argc, argv, VorlineInfo, std::cout)) return 0;
  return RunOnTerminal("vorline", [](Pc& pc) {
    // The program state is built on the context, so the context is declared first and destroyed
    // last; both are gone before RunOnTerminal gets control back.
    Context cx(pc);
    Vorline vx(cx);
    RunVorline(vx);
  });
}
