#include "vorline/form.h"

#include "toolkit/context.h"
#include "toolkit/events.h"

// Stand-in until the form is built: waits for one event, then behaves as Cancel.
void EditDirLine(Vorline& vx, ShortText<255>&, AttributeCode&) {
  std::uint8_t column = 1, row = 1, key = 0;
  bool extended = false;
  WaitEvent(vx.cx, column, row, key, extended);
}
