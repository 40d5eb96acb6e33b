// The idle rule: how keyboard and mouse queries that find nothing new wait on the console, so
// that loops waiting for the user cost next to no processor time and input is still answered at
// once.
//
// A query first takes what the console already has. When that leaves nothing new (no key
// waiting, no report queued, no button held) it presents the screen, and when the query before it
// found nothing as well (a polling loop, not a single look after an event) it waits on the
// console for one tick, which starts at MinTickMs and doubles while queries keep finding nothing,
// up to MaxTickMs.
//
// A loop that knows when it next has something to do without input says so (IdleUntil): the
// machine then blocks in one wait on the console until input arrives or that time has come, and
// the loop's own queries never wait a tick until it stops saying so (the first look after an
// event still presents). A held button then costs no tick either, as long as the loop keeps
// waiting for input rather than repeating at once.
//
// While a button is held each event wait returns at once (the widgets repeat their action), but
// an event wait (the first position query after an IdleUntil(0)) that finds the button held with
// no input, no sleep and nothing changed on the screen since the last event wait is a loop that
// waits, not one that repeats: that query blocks until input comes, whatever else (keys typed
// ahead, a release that never came) would have kept the loop going.
// Loops that repeat an action while the button is held pace it with a sleep or show what it did.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/console.h"

class IdleRule {
 public:
  // What the rule looks at and feeds: the keyboard buffer, the mouse driver and the screen.
  class Devices {
   public:
    virtual ~Devices() = default;
    // A key for the keyboard buffer or a report for the mouse driver.
    virtual void Deliver(const ConsoleInput& input) = 0;
    virtual bool KeyWaiting() const = 0;
    virtual bool MouseReportQueued() const = 0;
    virtual bool MouseButtonHeld() const = 0;
    virtual void Present() = 0;
    virtual void PresentIfDue() = 0;
    // Whether the screen or the pointer differs from when this was last asked.
    virtual bool ChangedSinceLook() = 0;
  };

  static constexpr int MinTickMs = 10, MaxTickMs = 1000;
  // Keyboard queries within this many of a position query belong to a loop that polls the mouse.
  static constexpr int MouseLoopQueries = 4;
  // Queries within this many of an IdleUntil belong to a loop that says when it waits.
  static constexpr int AnnouncedLoopQueries = 16;
  // IdleUntil without a time: only input ends the wait.
  static constexpr std::uint32_t UntilInput = 0xFFFFFFFF;

  IdleRule(Console& console, Devices& devices) : console_(console), devices_(devices) {}

  // Polls the console (waiting up to timeoutMs; a negative timeout waits for input) and hands
  // what arrived to the devices; true when something did.
  bool TakeInput(int timeoutMs);

  // What every keyboard and mouse query does before it answers. Queued reports and a held button
  // spare keyboard queries the wait only while the program polls the mouse as well (a position
  // query within the last MouseLoopQueries keyboard queries). While a button is held without new
  // reports a repeated position query waits the shortest tick: each such query is an event, so
  // release waits do not spin and the program is never slowed by more than that.
  enum class Query : std::uint8_t { Keyboard, Mouse };
  void AwaitInput(Query query = Query::Keyboard);
  // A blocking key read: presents, then waits on the console until a key is in the buffer.
  void AwaitKey();
  // "Nothing to do until input or for milliseconds": unless input is waiting already, presents
  // and blocks until some arrives or the time has passed (UntilInput: no time). With 0 it only
  // marks the loop as one that says when it waits.
  void IdleUntil(std::uint32_t milliseconds);
  // Input or a sleep of the program starts the tick again from its minimum.
  void Reset() { tickMs_ = MinTickMs; }
  // The program slept (a delay): a loop that paces its repeats so is not idle at a held button.
  void Slept() {
    Reset();
    activeSinceEventWait_ = true;
  }

 private:
  // Presents, then waits one tick for input (the tick grows when nothing comes).
  void TickWait();
  // Input waiting for the loop now running: a key, or mouse reports for a loop that polls them.
  bool InputWaiting() const;
  // A position query, or a wait that follows one, while a button is held and its next report has
  // not come: only new input from the console answers it.
  bool AwaitingPointer(Query query) const;
  // An event wait's position query that finds a held button and nothing done since the last one
  // waits for input there.
  void BlockIfIdleAtHeldButton();

  Console& console_;
  Devices& devices_;
  int tickMs_ = MinTickMs;
  int keyboardQueriesSinceMouse_ = MouseLoopQueries;
  int queriesSinceIdleCall_ = AnnouncedLoopQueries;
  int queriesSinceWait_ = AnnouncedLoopQueries;  // since an IdleUntil with a time or none
  bool previousQueryEmpty_ = false;
  bool eventWaitStarting_ = false;     // an IdleUntil(0) came, its position query not yet
  bool activeSinceEventWait_ = true;   // input or a sleep since the last event wait's look
  std::vector<ConsoleInput> scratch_;  // reused by TakeInput
};
