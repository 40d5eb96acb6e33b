#include "vorline/form.h"

#include <memory>
#include <string>

#include "toolkit/buttons.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/editline.h"
#include "toolkit/events.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"
#include "vorline/infofile.h"

namespace {

constexpr std::uint8_t EnterKey = 13, EscKey = 27;
constexpr std::uint8_t RemarkWidth = 60;
constexpr FrameStyle SingleLine = 1, DoubleLine = 2;

// Rows below the form's offset.
constexpr std::uint8_t FormTop = 3, RemarkLabelRow = 4, RemarkBoxRow = 5, RemarkRow = 6,
                       UpperLabelRow = 8, LowerLabelRow = 14, ButtonRow = 21;

int Below(int extraRows, int row) {
  return extraRows + row;
}

OptionGroup& GroupOf(AttributeForm& form, std::uint8_t field) {
  switch (field) {
    case FormField::Valuation:
      return form.Groups.Valuation;
    case FormField::Other:
      return form.Groups.Other;
    case FormField::OperatingSystem:
      return form.Groups.OperatingSystem;
    default:
      return form.Groups.RunsWhere;
  }
}

void BuildForm(Vorline& vx, AttributeForm& form, int r) {
  Context& cx = vx.cx;
  ApplyColourScheme(cx, form.Colours);
  ButtonBar& bar = form.Buttons;
  InitButtonBar(cx, bar);
  ApplyColourScheme(cx, bar.Colours);
  SetButtonOrigin(cx, bar, 12, Below(r, ButtonRow), true);
  bar.ColumnGap = 4;
  bar.FieldCount = 5;
  AddButton(cx, bar, FormCommand::Ok, 0, 15, "      ~OK");
  AddButton(cx, bar, FormCommand::GetDirInfo, 0, 18, " ~Get Dir_Info");
  AddButton(cx, bar, FormCommand::Cancel, 0, 15, "    ~Cancel");
  InitWindow(cx, form.FormWindow);
  SetWindowColours(form.FormWindow.Colours, form.Colours.DialogFg, form.Colours.DialogBg);
  SetTitleColours(form.FormWindow.Colours, form.Colours.DialogFg, form.Colours.DialogBg);
  BuildFormGroups(cx, form.Groups, r);
}

void DrawForm(Vorline& vx, AttributeForm& form, int r) {
  Context& cx = vx.cx;
  Window& w = form.FormWindow;
  SetShadow(w, true);
  SetTitle(w, ShortenPath(vx.StartDirectory, 30));
  OpenWindow(cx, w, 7, Below(r, FormTop), 66, 19, DoubleLine, true);
  SetTitle(w, "");
  SetShadow(w, false);
  WriteText(cx, 11, Below(r, RemarkLabelRow), "Remark");
  WriteText(cx, 11, Below(r, UpperLabelRow), "Valuation");
  WriteText(cx, 43, Below(r, UpperLabelRow), "Other");
  WriteText(cx, 11, Below(r, LowerLabelRow), "Operating system");
  WriteText(cx, 43, Below(r, LowerLabelRow), "Runs where");
  // Its mouse zone becomes the remark box.
  DrawWindowWithArea(cx, w, 10, Below(r, RemarkBoxRow), RemarkWidth, 1, SingleLine, true);
}

// The remark as the form shows it outside editing: filled with blanks to the field's width, and
// a longer one (read from the file) cut there, so that it stays inside its box.
void ShowRemark(Context& cx, AttributeForm& form, int r, const ShortText<255>& remark) {
  SetColours(cx, form.Colours.DialogFg, form.Colours.DialogBg);
  std::string shown(remark.view().substr(0, RemarkWidth));
  shown.resize(RemarkWidth, ' ');
  WriteText(cx, 11, Below(r, RemarkRow), shown);
}

// A turn that resumes goes on with the edit where the last turn ended, the edit line as it was.
std::uint8_t RemarkTurn(Context& cx, AttributeForm& form, int r, ShortText<255>& remark,
                        EditLine& line, bool resume, bool& extended) {
  if (resume) {
    line.Resume = true;
  } else {
    line = EditLine();
    InitEditLine(cx, line);
    line.LimitToWidth = true;
  }
  // The field is on the screen before the pause: the run draws it again the same.
  ShowEditLineStart(cx, line, remark, 10, Below(r, RemarkRow), RemarkWidth);
  Wait(cx, 1);
  std::uint8_t key = 0;
  RunEditLine(cx, line, remark, 10, Below(r, RemarkRow), RemarkWidth, key);
  extended = line.LastExtended;
  ShowRemark(cx, form, r, remark);
  return key;
}

void GetDirInfo(Vorline& vx, ShortText<255>& remark) {
  ShortText<255> picked = PickInfoLine(vx);
  picked.Truncate(RemarkWidth);
  if (!picked.empty()) remark = picked;
}

// The field whose zone a left click alone has just hit: a group's frame or the remark box.
std::uint8_t ClickedField(Context& cx, AttributeForm& form) {
  if (cx.events.InputEvent.Buttons != 1) return FormField::None;
  if (MouseInZone(cx, form.FormWindow.Mouse)) return FormField::Remark;
  for (std::uint8_t field = FormField::Valuation; field <= FormField::RunsWhere; ++field) {
    if (MouseInZone(cx, GroupOf(form, field).Frame.Mouse)) return field;
  }
  return FormField::None;
}

void RunForm(Vorline& vx, AttributeForm& form, int r, ShortText<255>& remark) {
  Context& cx = vx.cx;
  ButtonBar& bar = form.Buttons;
  bool extended = false;     // of the form's own last event wait
  bool keyExtended = false;  // of the key that ended the last turn, whoever read it
  bool afterDirInfo = false;
  EditLine remarkLine;
  bool remarkGoesOn = false;  // the last turn's key did nothing: the next one resumes the edit
  for (;;) {
    // The click that picked a line in the viewer or closed a message box belongs to them, not to
    // the form: after Get Dir_Info the focus is in the remark field.
    std::uint8_t clicked = afterDirInfo ? FormField::None : ClickedField(cx, form);
    afterDirInfo = false;
    if (clicked != FormField::None) {
      form.Field = clicked;
      bar.Focus = static_cast<std::uint8_t>(form.Field + 3);
    }
    if (form.Field == FormField::None) {
      const DeliveredEvent delivered = WaitEvent(cx);
      form.Key = delivered.Key;
      extended = delivered.Extended.value_or(extended);
      keyExtended = extended;
    } else if (form.Field == FormField::Remark) {
      form.Key = RemarkTurn(cx, form, r, remark, remarkLine, remarkGoesOn, keyExtended);
    } else {
      OptionGroup& group = GroupOf(form, form.Field);
      RunOptionGroup(cx, group, form.Key);
      keyExtended = group.Extended;
    }
    remarkGoesOn = false;
    // Enter in a field is the field's own: the remark turn starts again.
    if (!(form.Key == EnterKey && form.Field != FormField::None)) {
      ButtonResult result;
      std::uint8_t field = 0;
      HandleButtonEvent(cx, bar, form.Key, extended, result, field);
      // Alt with a letter no button carries leaves the field where it was, and the remark's
      // edit as it was, so that what is typed next still reaches it.
      if (AltKeyMissedButtons(cx, bar, result)) {
        remarkGoesOn = form.Field == FormField::Remark;
      } else {
        form.Field = field;
      }
      form.Command = result.Id;
    }
    if (form.Command == FormCommand::GetDirInfo) {
      GetDirInfo(vx, remark);
      // A line picked with the mouse, or the viewer left by a press outside it, leaves that
      // press held: the remark's edit line would take it for a click outside the field and end
      // at once, so that the focus left the remark.
      WaitMouseRelease(cx);
      form.Field = FormField::Remark;
      bar.Focus = 4;
      DrawButtons(cx, bar);
      form.Command = FormCommand::None;
      afterDirInfo = true;
    }
    // Esc is key 27 as a plain key: Alt+] comes as scan code 27, extended.
    if (form.Key == EscKey && !keyExtended && cx.events.InputEvent.Buttons == 0) {
      form.Command = FormCommand::Cancel;
    }
    if (form.Field == FormField::None &&
        (form.Command == FormCommand::Ok || form.Command == FormCommand::Cancel)) {
      return;
    }
  }
}

}  // namespace

void EditDirLine(Vorline& vx, ShortText<255>& remark, AttributeCode& code) {
  Context& cx = vx.cx;
  const int r = cx.system.ExtraRows;
  auto form = std::make_unique<AttributeForm>();
  BuildForm(vx, *form, r);
  DrawForm(vx, *form, r);
  SetControlsFromCode(form->Groups, code);
  DrawFormGroups(cx, form->Groups);
  DrawButtons(cx, form->Buttons);
  form->Field = FormField::Remark;
  form->Buttons.Focus = 4;
  form->Command = FormCommand::None;
  form->Key = 0;
  form->RemarkCopy = remark;

  RunForm(vx, *form, r, remark);

  CloseWindow(cx, form->FormWindow);
  HideCursor(cx);
  if (form->Command == FormCommand::Ok) {
    code = CodeFromControls(form->Groups);
  } else {
    remark = form->RemarkCopy;
  }
}
