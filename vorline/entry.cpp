#include "platform/terminal/run_on_terminal.h"
#include "toolkit/context.h"
#include "vorline/main.h"

int main() {
  return RunOnTerminal("vorline", [](Pc& pc) {
    Context cx(pc);
    Vorline vx(cx);
    RunVorline(vx);
  });
}
