/*
 * Runs a three-button entry dialog on the search text and turns the key that closed it into a
 * search mode.
 */
#include "toolkit/finder.h"

#include <array>

#include "toolkit/buttons.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/msgbox.h"
#include "toolkit/windows.h"

namespace {

// Cancel's id equals the Esc code, so a returned 27 reads as cancelled either way.
constexpr std::uint8_t EnterKey = 13, EscKey = 27, CancelId = 27;
constexpr int DialogWidth = 40, DialogLeft = 20;

}  // namespace

void RunFinder(Context& cx, TextEntry& dialog, std::uint8_t& mode, EditText& text) {
  TextEntry& t = dialog;
  // No help line: the first help text is emptied before the line is set up.
  t.Help[0] = "";
  const std::array<EntryButton, 3> buttons{
      {{FinderAlways, " ~Always"}, {FinderExact, " ~Exact"}, {CancelId, " ~Cancel"}}};
  const EntryDialog d{.Title = " finder ",
                      .Left = DialogLeft,
                      .Width = DialogWidth,
                      .Widest = DialogWidth - 2,
                      .Buttons = buttons};
  // The dialog edits a copy, so cancelling leaves the caller's text unchanged.
  EditText local = text;
  ButtonResult result;
  const std::uint8_t key = RunEntryDialog(cx, t, d, local, result);
  // Esc gives 0 whatever result holds; otherwise the mode is the button's id, also after Enter,
  // whose 13 is no mode.
  mode = key == EscKey ? FinderCancelled : result.Id;
  if (key == FinderAlways || key == FinderExact || key == EnterKey) text = local;
}
