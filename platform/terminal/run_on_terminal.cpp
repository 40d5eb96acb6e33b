/*
 * Checks the terminal and the environment before taking the terminal over, then turns the way the
 * program ends into an exit status. Failed checks end with status 1 before the program runs; the
 * program itself ends by returning or by an exception, told apart here by type.
 */
#include "platform/terminal/run_on_terminal.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/cp437.h"
#include "platform/core/program_exit.h"
#include "platform/terminal/terminal_console.h"
#include "platform/terminal/terminal_settings.h"
#include "platform/terminal/tty.h"

int RunOnTerminal(std::string_view program, const std::function<void(Pc&)>& run) {
  // The %s below needs a terminated string, which a string_view does not promise.
  std::string name(program);
  if (!CheckInteractiveTerminal(program)) return 1;
  PcSettings settings;
  std::string error;
  // Captures by reference, so it prints what error holds when called, not when defined.
  auto fail = [&] {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    return 1;
  };
  if (!CanShowFullScreen(std::getenv("TERM"), error)) return fail();
  if (!ReadPcSettings(settings, error)) return fail();
  settings.mouse =
      WantMouse(settings.mouse, std::getenv("VOR_MOUSE"), std::getenv("STY"), std::getenv("TMUX"));
  const std::optional<int> escDelayMs = ParseEscDelay(std::getenv("ESCDELAY"), error);
  // Tests for a value, not for nonzero: a delay of 0 would pass.
  if (!escDelayMs) return fail();
  std::unique_ptr<TerminalConsole> console =
      TerminalConsole::Open(settings.mouse, *escDelayMs, error);
  if (!console) return fail();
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
