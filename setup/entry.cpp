#include "platform/terminal/run_on_terminal.h"
#include "setup/main.h"
#include "toolkit/context.h"

int main() {
  return RunOnTerminal("setup", [](Pc& pc) {
    Context cx(pc, SetupToolkitSettings());
    Setup sx(cx);
    RunSetup(sx);
  });
}
