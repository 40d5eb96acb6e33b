// The points between the host calls of a file replacement, for a test that stops the process at
// one of them and looks at what a kill at that moment leaves on disk.
#pragma once

#include <functional>

// Called with 1, 2, … after each host call of a replacement that writes the file, its temporary
// or its directory, counted from when it was set.
using ReplaceStepHook = std::function<void(int step)>;

struct ReplaceSteps {
  ReplaceStepHook hook;
  int taken = 0;

  void Done() {
    ++taken;
    if (hook) hook(taken);
  }
};
