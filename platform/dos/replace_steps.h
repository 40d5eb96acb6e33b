// The points between the host calls of a file replacement, for a test that stops the process at
// one of them and looks at what a kill at that moment leaves on disk.
#pragma once

namespace ReplaceSteps {

// Called with 1, 2, … after each host call of a replacement that writes the file, its temporary
// or its directory; no hook by default.
using Hook = void (*)(int step);
void SetHook(Hook hook);

}  // namespace ReplaceSteps
