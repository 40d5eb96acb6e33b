#include "toolkit/finder.h"

#include "toolkit/buttons.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"

namespace {

constexpr std::uint8_t EnterKey = 13, EscKey = 27, CancelId = 27;
constexpr std::uint8_t DialogWidth = 40, DialogHeight = 6, DialogLeft = 20;
constexpr FrameStyle DoubleFrame = 2, SingleFrame = 1;

}  // namespace

void RunFinder(Context& cx, TextEntry& dialog, std::uint8_t& mode, EditText& text) {
  TextEntry& t = dialog;
  int top = t.DialogTop;
  int w = t.FieldWidth < 1 ? 1 : t.FieldWidth > DialogWidth - 2 ? DialogWidth - 2 : t.FieldWidth;
  auto byte = [](int value) { return static_cast<std::uint8_t>(value); };

  // No help line: the first help text is emptied before the line is set up.
  t.Help[0] = "";
  InitHelpLine(cx, t, t.Help[0]);
  EditLine e;
  InitEditLine(cx, e);
  e.LimitToWidth = t.LimitInput;
  EditText local = text;

  ColourSet& c = t.Colours;
  SetWindowColours(c, c.DialogFg, c.DialogBg);
  SetTitleColours(c, c.DialogFg, c.DialogBg);
  SetTitle(t, " finder ");
  OpenWindow(cx, t, DialogLeft, byte(top), DialogWidth, DialogHeight, DoubleFrame, true);
  SetTitle(t, "");
  SetShadow(t, false);
  int fieldX = 40 - w / 2;
  DrawWindow(cx, t, byte(fieldX), byte(top + 1), byte(w), 1, SingleFrame, true);

  InitButtonBar(cx, t);
  t.ColumnGap = 3;
  t.FieldCount = 1;
  SetButtonOrigin(cx, t, 22, byte(top + 5), true);
  AddButton(cx, t, FinderAlways, 0, 10, " ~Always");
  AddButton(cx, t, FinderExact, 0, 10, " ~Exact");
  AddButton(cx, t, CancelId, 0, 10, " ~Cancel");
  t.Focus = 1;
  bool fieldActive = true;
  SetButtonColours(c, c.EditFg, c.EditBg, c.EditFreshFg, c.ButtonFocusShadowFg, c.DialogBg);
  DrawButtons(cx, t);

  std::uint8_t key = 0;
  ButtonResult result;
  for (;;) {
    ShowHelpLine(cx, t, t.Focus >= 1 && t.Focus <= t.Help.size() ? t.Help[t.Focus - 1].view() : "");
    bool extended = false;
    if (fieldActive) {
      RunEditLine(cx, e, local, byte(fieldX), byte(top + 2), byte(w), key);
      extended = e.LastExtended;
    } else {
      std::uint8_t column = 0, row = 0;
      WaitEvent(cx, column, row, key, extended);
    }
    std::uint8_t field = 0;
    HandleButtonEvent(cx, t, key, extended, result, field);
    fieldActive = field != 0;
    // A press on a button let go elsewhere chooses nothing: the click that ended the edit does
    // not cancel the dialog then, and the button keeps the focus.
    if (key == EscKey && t.HitButton != 0 && result.Id == 0) key = 0;
    if (result.Id != 0 && result.NotTab) key = result.Id;
    if (key == EscKey || key == EnterKey || result.Id != 0) break;
  }
  mode = key == EscKey ? FinderCancelled : result.Id;
  if (key == FinderAlways || key == FinderExact || key == EnterKey) text = local;
  // A click away from the field that cancelled the finder is the finder's: the list under it
  // must not take the same press as a click of its own.
  if (cx.events.InputEvent.Buttons != 0) WaitMouseRelease(cx);
  CloseHelpLine(cx, t);
  CloseWindow(cx, t);
  ApplyColourScheme(cx, t.Colours);
}
