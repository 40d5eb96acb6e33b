#include "toolkit/msgbox.h"

#include <string>

#include "toolkit/buttons.h"
#include "toolkit/colours.h"
#include "toolkit/columns.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"
#include "toolkit/windows.h"

namespace {

constexpr std::uint8_t EnterKey = 13, EscKey = 27;
constexpr FrameStyle BlockFrame = 3, DoubleFrame = 2, SingleFrame = 1;
// The widest text-entry field that fits on the screen with its frame and shadow.
constexpr int WidestField = 70;

// Rows below the 25-row places on a taller screen.
int TallOffset(Context& cx) {
  // With 25 rows the message box starts at row 7 and the notice at row 9; with another row count
  // they start at rows 15 and 17.
  return cx.screen.ScreenRows == 25 ? 0 : 8;
}

// The columns inside the frames of the message box and the notice box.
constexpr int BoxInnerLeft = 11, BoxInnerWidth = 60, NoticeInnerLeft = 16, NoticeInnerWidth = 50;

// Centred on column 40 and kept inside a frame: a longer line is cut to the inner width, and a
// line of the full width starts at the first inner column.
void WriteInside(Context& cx, int row, std::string_view line, int innerLeft, int innerWidth) {
  if (line.empty()) return;
  line = LeadingColumns(line, innerWidth);
  int column = 40 - TextLength(line) / 2;
  WriteText(cx, column < innerLeft ? innerLeft : column, row, line);
}

void WriteLineCentred(Context& cx, int row, std::string_view line) {
  WriteInside(cx, row, line, BoxInnerLeft, BoxInnerWidth);
}

// pressed: the event was a press, which counts even when its release came in with it.
bool PointerDownOutside(Context& cx, MessageBox& m, bool pressed) {
  // MousePresent comes first because without a driver MouseInZone is false, which would make the
  // pointer count as outside.
  return cx.mouse.MousePresent && (pressed || cx.events.InputEvent.Buttons != 0) &&
         !MouseInZone(cx, m.Mouse);
}

void AddMessageButtons(Context& cx, MessageBox& m, int y) {
  if (m.IsQuestion && m.HasOther) {
    SetButtonOrigin(cx, m, 23, y, true);
    AddButton(cx, m, FirstButtonId, 0, 10, m.FirstLabel);
    AddButton(cx, m, MiddleButtonId, 0, 10, m.MiddleLabel);
    AddButton(cx, m, LastButtonId, 0, 10, m.LastLabel);
    m.HasOther = false;
  } else if (m.IsQuestion) {
    SetButtonOrigin(cx, m, 30, y, true);
    AddButton(cx, m, FirstButtonId, 0, 10, m.FirstLabel);
    AddButton(cx, m, LastButtonId, 0, 10, m.LastLabel);
  } else {
    m.NoTab = true;
    SetButtonOrigin(cx, m, 36, y, true);
    AddButton(cx, m, FirstButtonId, 0, 10, m.FirstLabel);
  }
}

}  // namespace

// Gives the defaults of a box with one button. Changes to the caption, labels, IsQuestion and
// HasOther belong between this call and RunMessageBox, which builds the buttons from them.
void InitMessageBox(Context& cx, MessageBox& m) {
  m.Caption = "";
  m.IsQuestion = false;
  m.HasOther = false;
  m.Answer = true;
  m.FirstLabel = "   ~OK";
  m.MiddleLabel = " ~Other";
  m.LastLabel = " ~Cancel";
  InitButtonBar(cx, m);
  m.FieldCount = 0;
  m.Focus = 1;
}

void RunMessageBox(Context& cx, MessageBox& m, std::string_view line1, std::string_view line2,
                   std::string_view line3, const MessageOptions& options) {
  int d = TallOffset(cx);
  InitWindow(cx, m);
  SetShadow(m, true);
  SetTitle(m, m.Caption);
  ColourSet& c = m.Colours;
  if ((options.Alert || cx.msgbox.NextAlert) && cx.screen.ColourDisplay) {
    SetButtonColours(c, c.MessageBg, c.AlertFg, c.ButtonFocusFg, c.ButtonFocusShadowFg, c.AlertBg);
    SetWindowColours(c, c.AlertFg, c.AlertBg);
  } else {
    SetButtonColours(c, c.MessageBg, c.MessageFg, c.ButtonFocusFg, c.ButtonFocusShadowFg,
                     c.MessageBg);
    SetWindowColours(c, c.MessageFg, c.MessageBg);
  }
  const int top = d + 7;
  OpenWindow(cx, m, 10, top, 60, 8, BlockFrame, true);
  DrawWindowWithArea(cx, m, 10, top, 60, 8, BlockFrame, true);
  DrawSeparator(cx, m, 10, d + 13, 60, BlockFrame);
  AddMessageButtons(cx, m, d + 14);

  WriteLineCentred(cx, d + 8, options.ExtraTopLine);
  WriteLineCentred(cx, d + 9, line1);
  WriteLineCentred(cx, d + 10, line2);
  WriteLineCentred(cx, d + 11, line3);
  WriteLineCentred(cx, d + 12, options.ExtraBottomLine);
  DrawButtons(cx, m);

  // The click that opened the box must not cancel it.
  if (cx.mouse.MousePresent && MouseButtons(cx, m.Mouse) != 0 && !MouseInZone(cx, m.Mouse)) {
    WaitMouseRelease(cx);
  }

  ButtonResult result;
  bool cancelled = false;
  for (;;) {
    std::uint8_t field = 0;
    const DeliveredEvent event = WaitEvent(cx);
    const std::uint8_t key = event.Key;
    const bool extended = event.Extended.value_or(false);
    bool pressed = cx.events.InputEvent.Buttons != 0;
    HandleButtonEvent(cx, m, key, extended, result, field);
    // Esc is the plain key 27: Alt+] comes as scan code 27, extended.
    cancelled = key == EscKey && !extended;
    if (PointerDownOutside(cx, m, pressed)) {
      cancelled = true;
      // The click is the box's: what lies under the box must not take the same press.
      WaitMouseRelease(cx);
    }
    if (cancelled || result.Id == FirstButtonId || result.Id == MiddleButtonId ||
        result.Id == LastButtonId) {
      break;
    }
  }
  if (cancelled || result.Id == LastButtonId) m.Answer = false;
  if (result.Id == FirstButtonId) m.Answer = true;
  if (result.Id == MiddleButtonId) {
    m.HasOther = true;
    m.Answer = false;
  }
  CloseWindow(cx, m);
}

void ShowMessage(Context& cx, std::string_view line1, std::string_view line2,
                 std::string_view line3, const MessageOptions& options) {
  MessageBox m;
  InitMessageBox(cx, m);
  m.Caption = options.Caption;
  RunMessageBox(cx, m, line1, line2, line3, options);
  cx.msgbox.NextAlert = false;
}

bool AskYesNo(Context& cx, std::string_view line1, std::string_view line2, std::string_view line3,
              const MessageOptions& options) {
  MessageBox m;
  InitMessageBox(cx, m);
  m.Caption = options.Caption;
  if (!options.CancelLabel.empty()) m.LastLabel = options.CancelLabel;
  m.IsQuestion = true;
  RunMessageBox(cx, m, line1, line2, line3, options);
  cx.msgbox.NextAlert = false;
  return m.Answer;
}

std::uint8_t AskChoice(Context& cx, std::string_view label1, std::string_view label2,
                       std::string_view line1, std::string_view line2, std::string_view line3,
                       const MessageOptions& options) {
  MessageBox m;
  InitMessageBox(cx, m);
  if (!options.CancelLabel.empty()) m.LastLabel = options.CancelLabel;
  m.Caption = options.Caption;
  m.IsQuestion = true;
  m.HasOther = true;
  m.FirstLabel = label1;
  m.MiddleLabel = label2;
  RunMessageBox(cx, m, line1, line2, line3, options);
  const std::uint8_t ChoiceResult = m.HasOther ? 2 : m.Answer ? 1 : 0;
  cx.msgbox.NextAlert = false;
  return ChoiceResult;
}

void ShowNotice(Context& cx, Window& w, std::string_view text) {
  int d = TallOffset(cx);
  InitWindow(cx, w);
  SetTitleColours(w.Colours, w.Colours.DialogFg, w.Colours.DialogBg);
  w.Shadow = true;
  SetWindowColours(w.Colours, w.Colours.MessageFg, w.Colours.MessageBg);
  OpenWindow(cx, w, 15, d + 9, 50, 3, BlockFrame, true);
  WriteInside(cx, d + 11, text, NoticeInnerLeft, NoticeInnerWidth);
}

void CloseNotice(Context& cx, Window& w) {
  CloseWindow(cx, w);
}

void InitTextEntry(Context& cx, TextEntry& t) {
  t.Prompt = "";
  t.LimitInput = true;
  t.FieldWidth = 255;
  t.Help[0] = "Accept the text from the editline";
  t.Help[1] = "Exit, don't save changes";
  t.Help[2] = "Edit line. <tab> or <shift+tab> changes fields, <enter accepts>";
  if (cx.settings.TextEntryClearsFourthHelp) {
    t.Help[3] = "";
  } else {
    t.Prompt = "";
  }
  // The field and button rows are counted from here: a top of 8 puts the edit line on row 10 and
  // the buttons on row 13.
  t.DialogTop = cx.screen.ScreenRows <= 25 ? 8 : 18;
  InitWindow(cx, t);
  SetShadow(t, true);
  ApplyColourScheme(cx, t.Colours);
}

namespace {

// The edit field of an entry dialog, of width w (cut to at most widest).
struct EntryField {
  int Column = 0, Row = 0, Width = 1;  // the edit line's place: inside the field frame
};

// Opens the dialog window at (left, top) with its title and, inside it, the field's frame.
EntryField OpenEntryWindow(Context& cx, TextEntry& t, std::string_view title, int left, int width,
                           int widest) {
  EntryField field;
  field.Width = t.FieldWidth < 1 ? 1 : t.FieldWidth > widest ? widest : t.FieldWidth;
  field.Column = 40 - field.Width / 2;
  field.Row = t.DialogTop + 2;
  ColourSet& c = t.Colours;
  SetWindowColours(c, c.DialogFg, c.DialogBg);
  SetTitleColours(c, c.DialogFg, c.DialogBg);
  SetTitle(t, title);
  OpenWindow(cx, t, left, t.DialogTop, width, 6, DoubleFrame, true);
  // The dialog's frame: a click inside it is the dialog's own, not one away from it.
  SetMouseZone(cx, left, left + width + 1, t.DialogTop, t.DialogTop + 7, t.Mouse);
  SetTitle(t, "");
  SetShadow(t, false);
  DrawWindow(cx, t, field.Column, field.Row - 1, field.Width, 1, SingleFrame, true);
  return field;
}

std::uint8_t RunEntryLoop(Context& cx, TextEntry& t, const EntryField& field, EditText& local,
                          ButtonResult& result) {
  EditLine e;
  InitEditLine(cx, e);
  e.LimitToWidth = t.LimitInput;
  t.Focus = 1;
  bool fieldActive = true;
  ColourSet& c = t.Colours;
  SetButtonColours(c, c.EditFg, c.EditBg, c.EditFreshFg, c.ButtonFocusShadowFg, c.DialogBg);
  DrawButtons(cx, t);

  std::uint8_t key = 0;
  for (;;) {
    ShowHelpLine(cx, t, t.Focus >= 1 && t.Focus <= t.Help.size() ? t.Help[t.Focus - 1].view() : "");
    bool extended = false;
    if (fieldActive) {
      RunEditLine(cx, e, local, field.Column, field.Row, field.Width, key);
      extended = e.LastExtended;
    } else {
      const DeliveredEvent event = WaitEvent(cx);
      key = event.Key;
      extended = event.Extended.value_or(false);
    }
    std::uint8_t focusField = 0;
    const std::uint8_t focusBefore = t.Focus;
    const bool wasEditing = fieldActive;
    HandleButtonEvent(cx, t, key, extended, result, focusField);
    fieldActive = focusField != 0;
    // A press on a button let go elsewhere chooses nothing: the click that ended the edit does
    // not cancel the dialog then, and the button keeps the focus.
    if (key == EscKey && t.HitButton != 0 && result.Id == 0) key = 0;
    // Alt with a letter no button carries (Alt+] among them, whose scan code is Esc's code)
    // does nothing: the field goes on taking what is typed.
    if (AltKeyMissedButtons(cx, t, result)) {
      key = 0;
      fieldActive = wasEditing;
      e.Resume = wasEditing;
    }
    // A click inside the dialog on neither the field nor a button ended the edit as a click
    // away: it does nothing, and the edit goes on as it was; only a click outside cancels.
    if (wasEditing && key == EscKey && !extended && t.HitButton == 0 &&
        cx.events.InputEvent.Buttons == LeftButton && MouseInZone(cx, t.Mouse)) {
      WaitMouseRelease(cx);
      t.Focus = focusBefore;
      DrawButtons(cx, t);
      e.Resume = true;
      fieldActive = true;
      key = 0;
    }
    if (result.Id != 0 && result.NotTab) key = result.Id;
    if (key == EscKey || key == EnterKey || result.Id != 0) return key;
  }
}

void CloseEntryWindow(Context& cx, TextEntry& t) {
  // A click away from the field that cancelled the dialog is the dialog's: what lies under it
  // must not take the same press.
  if (cx.events.InputEvent.Buttons != 0) WaitMouseRelease(cx);
  CloseHelpLine(cx, t);
  CloseWindow(cx, t);
  // Opening the window and running the loop changed t.Colours; this restores the scheme in the
  // record before it is used again.
  ApplyColourScheme(cx, t.Colours);
}

}  // namespace

std::uint8_t RunEntryDialog(Context& cx, TextEntry& t, const EntryDialog& d, EditText& text,
                            ButtonResult& result) {
  InitHelpLine(cx, t, t.Help[0]);
  const EntryField field = OpenEntryWindow(cx, t, d.Title, d.Left, d.Width, d.Widest);
  InitButtonBar(cx, t);
  t.ColumnGap = d.ColumnGap;
  t.FieldCount = 1;
  SetButtonOrigin(cx, t, d.ButtonsLeft, t.DialogTop + 5, true);
  for (const EntryButton& button : d.Buttons)
    AddButton(cx, t, button.Id, 0, d.ButtonWidth, button.Label);
  const std::uint8_t key = RunEntryLoop(cx, t, field, text, result);
  CloseEntryWindow(cx, t);
  return key;
}

void RunTextEntry(Context& cx, TextEntry& t, EditText& text, bool& cancelled) {
  // Wider fields would run off the screen; a field of up to 40 keeps the window at 40 columns.
  const int w = t.FieldWidth < 1 ? 1 : t.FieldWidth > WidestField ? WidestField : t.FieldWidth;
  const std::array<EntryButton, 2> buttons{{{EnterKey, "    ~Ok"}, {EscKey, "  ~Cancel"}}};
  EntryDialog d{.Title = t.Prompt.view(),
                .Widest = WidestField,
                .ColumnGap = 4,
                .ButtonsLeft = 27,
                .ButtonWidth = 12,
                .Buttons = buttons};
  if (w > 40) {
    d.Left = 38 - w / 2;
    d.Width = w + 4;
  }
  EditText local = text;
  ButtonResult result;
  const std::uint8_t key = RunEntryDialog(cx, t, d, local, result);
  cancelled = key == EscKey;
  if (key == EnterKey) text = local;
}

void AskText(Context& cx, EditText& text, std::string_view prompt, int width, bool& cancelled) {
  TextEntry t;
  InitTextEntry(cx, t);
  t.Prompt = prompt;
  t.LimitInput = true;
  t.FieldWidth = width;
  RunTextEntry(cx, t, text, cancelled);
}
