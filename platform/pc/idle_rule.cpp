#include "platform/pc/idle_rule.h"

#include <algorithm>
#include <limits>

#include "platform/core/program_exit.h"

bool IdleRule::TakeInput(int timeoutMs) {
  scratch_.clear();
  console_.Poll(scratch_, timeoutMs);
  // Unwinds to main, which gives the terminal back and ends by the signal.
  if (const int signal = console_.TerminationSignal()) throw ProgramTerminated{signal};
  if (console_.LeaveRequested()) throw ProgramExit{};
  for (const ConsoleInput& input : scratch_) devices_.Deliver(input);
  if (scratch_.empty()) return false;
  activeSinceEventWait_ = true;
  // Input: the tick starts again, and the next query that finds nothing is the first look after
  // an event, not a polling loop.
  Reset();
  previousQueryEmpty_ = false;
  return true;
}

bool IdleRule::InputWaiting() const {
  // Queued reports count only for a loop that polls the mouse too: a loop that reads only the
  // keyboard would otherwise spin while they wait for a mouse query.
  const bool mouseLoop = keyboardQueriesSinceMouse_ < MouseLoopQueries;
  return devices_.KeyWaiting() || (mouseLoop && devices_.MouseReportQueued());
}

bool IdleRule::AwaitingPointer(Query query) const {
  return query == Query::Mouse && devices_.MouseButtonHeld() && !devices_.MouseReportQueued();
}

void IdleRule::BlockIfIdleAtHeldButton() {
  // Asked at every event wait's look, so that it compares with the last one.
  const bool changed = devices_.ChangedSinceLook();
  if (AwaitingPointer(Query::Mouse) && !activeSinceEventWait_ && !changed) {
    devices_.Present();
    TakeInput(-1);
  }
  activeSinceEventWait_ = false;
}

void IdleRule::AwaitInput(Query query) {
  TakeInput(0);
  // Only the query right after an IdleUntil(0) is an event wait's look.
  const bool eventWaitLook = eventWaitStarting_ && query == Query::Mouse;
  eventWaitStarting_ = false;
  if (eventWaitLook) BlockIfIdleAtHeldButton();
  if (query == Query::Mouse) {
    keyboardQueriesSinceMouse_ = 0;
  } else if (keyboardQueriesSinceMouse_ < MouseLoopQueries) {
    ++keyboardQueriesSinceMouse_;
  }
  const bool announced = queriesSinceIdleCall_ < AnnouncedLoopQueries;
  if (announced) ++queriesSinceIdleCall_;
  const bool waitedLately = queriesSinceWait_ < AnnouncedLoopQueries;
  if (waitedLately) ++queriesSinceWait_;
  // A position query while a button is held waits for the pointer's next report even with keys
  // typed ahead: a loop waiting for the release reads no keys, and would spin on them.
  if (!AwaitingPointer(query) && InputWaiting()) {
    Reset();
    previousQueryEmpty_ = false;
    return;
  }
  // Only a query that repeats an empty one waits: a polling loop repeats its queries, while a
  // single look at the pointer (is it in this zone?) right after an event answers at once.
  const bool repeated = previousQueryEmpty_;
  previousQueryEmpty_ = true;
  const bool mouseLoop = keyboardQueriesSinceMouse_ < MouseLoopQueries;
  if (mouseLoop && devices_.MouseButtonHeld()) {
    Reset();
    // While a button is held every position query is an event of its own (the widgets repeat
    // their action while it is held); waiting the shortest tick there keeps them from spinning
    // without slowing them. A loop that has just waited for input does not spin.
    if (query == Query::Mouse && repeated && !waitedLately) {
      devices_.PresentIfDue();
      TakeInput(MinTickMs);
    }
  } else if (!repeated) {
    devices_.Present();  // the first look after an event shows what the event changed
  } else if (!announced) {
    TickWait();  // a loop that says when it waits does its waiting there
  }
}

void IdleRule::AwaitKey() {
  TakeInput(0);
  while (!devices_.KeyWaiting()) {
    devices_.Present();
    TakeInput(-1);
  }
  Reset();
}

void IdleRule::IdleUntil(std::uint32_t milliseconds) {
  TakeInput(0);
  queriesSinceIdleCall_ = 0;
  if (milliseconds != 0) queriesSinceWait_ = 0;
  eventWaitStarting_ = milliseconds == 0;
  // With no time to wait the call only says that the loop waits this way. Keys typed ahead do not
  // end the wait of a loop that follows a held button: it reads none of them.
  if (milliseconds == 0) return;
  if (!AwaitingPointer(Query::Mouse) && InputWaiting()) return;
  devices_.Present();
  int timeout = -1;
  if (milliseconds != UntilInput) {
    timeout =
        static_cast<int>(std::min<std::uint32_t>(milliseconds, std::numeric_limits<int>::max()));
  }
  TakeInput(timeout);
  Reset();
}

void IdleRule::TickWait() {
  devices_.Present();
  const int tick = tickMs_;
  if (!TakeInput(tick)) tickMs_ = std::min(tick * 2, MaxTickMs);
}
