/*
 * Answers an information option if one is given, and otherwise runs the installer on the terminal.
 */
#include <iostream>

#include "platform/pc/pc.h"
#include "platform/terminal/info_options.h"
#include "platform/terminal/run_on_terminal.h"
#include "setup/main.h"
#include "toolkit/context.h"

namespace {

constexpr ProgramInfo SetupInfo{
    "setup",
    "Installs the browser from the directory it is started in: copies every file into an\n"
    "installation directory (dates, times and attributes kept, existing files overwritten only\n"
    "after a question), writes the batch files VOR.BAT and VORLINE.BAT and reports what it did.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (AnswerInfoOption(argc, argv, SetupInfo, std::cout)) return 0;
  return RunOnTerminal("setup", [](Pc& pc) {
    Context cx(pc, SetupToolkitSettings());
    // Built from the context, so it must come second and is destroyed first.
    Setup sx(cx);
    // Does not return normally: its last step, CreateBatchFiles, is declared noreturn.
    RunSetup(sx);
  });
}
