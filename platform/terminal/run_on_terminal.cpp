#include "platform/terminal/run_on_terminal.h"

#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/program_exit.h"
#include "platform/terminal/terminal_console.h"
#include "platform/terminal/tty.h"

int RunOnTerminal(std::string_view program, const std::function<void(Pc&)>& run) {
  std::string name(program);
  if (!CheckInteractiveTerminal(program)) return 1;
  PcSettings settings;
  std::string error;
  if (!ReadPcSettings(settings, error)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    return 1;
  }
  std::unique_ptr<TerminalConsole> console = TerminalConsole::Open(settings.mouse, error);
  if (!console) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    return 1;
  }
  HostClock clock;
  Pc pc(*console, clock, std::move(settings));
  try {
    run(pc);
  } catch (const ProgramExit& exit) {
    console->Restore();
    if (!exit.message.empty()) std::printf("%s\n", Cp437ToUtf8(exit.message).c_str());
    return exit.code;
  } catch (const ProgramTerminated& terminated) {
    console->Restore();
    EndBySignal(terminated.signal);
  } catch (const ProgramFailure& failure) {
    console->Restore();
    std::fprintf(stderr, "%s: %s\n", name.c_str(), Cp437ToUtf8(failure.message).c_str());
    return 1;
  }
  // The programs end through ExitProgram; returning without it is an orderly end all the same.
  console->Restore();
  return 0;
}
