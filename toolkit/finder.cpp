/*
 * Runs a one-field search dialog on the TextEntry its caller prepared: it empties the first help
 * text, opens the window, adds the buttons, and turns the outcome of the entry loop into a search
 * mode before closing the window.
 */
#include "toolkit/finder.h"

#include "toolkit/buttons.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"

namespace {

constexpr std::uint8_t EnterKey = 13, EscKey = 27, CancelId = 27;
constexpr int DialogWidth = 40, DialogLeft = 20;

}  // namespace

void RunFinder(Context& cx, TextEntry& dialog, std::uint8_t& mode, EditText& text) {
  TextEntry& t = dialog;
  // No help line: the first help text is emptied before the line is set up.
  t.Help[0] = "";
  InitHelpLine(cx, t, t.Help[0]);
  // The loop edits this copy, so a cancelled run leaves the caller's text as it was.
  EditText local = text;
  const EntryField field =
      OpenEntryWindow(cx, t, " finder ", DialogLeft, DialogWidth, DialogWidth - 2);

  InitButtonBar(cx, t);
  t.ColumnGap = 3;
  t.FieldCount = 1;
  SetButtonOrigin(cx, t, 22, static_cast<std::uint8_t>(t.DialogTop + 5), true);
  AddButton(cx, t, FinderAlways, 0, 10, " ~Always");
  AddButton(cx, t, FinderExact, 0, 10, " ~Exact");
  AddButton(cx, t, CancelId, 0, 10, " ~Cancel");
  ButtonResult result;
  const std::uint8_t key = RunEntryLoop(cx, t, field, local, result);
  // Esc overrides whatever button id the loop left in result.
  mode = key == EscKey ? FinderCancelled : result.Id;
  if (key == FinderAlways || key == FinderExact || key == EnterKey) text = local;
  CloseEntryWindow(cx, t);
}
