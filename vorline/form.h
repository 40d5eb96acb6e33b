// The attribute form: the remark and the attribute code of the start directory edited in one
// dialog, with an edit line, four option groups and the buttons OK, Get Dir_Info and Cancel.
#pragma once

#include <cstdint>

#include "toolkit/buttons.h"
#include "toolkit/colours.h"
#include "toolkit/windows.h"
#include "vorline/form_groups.h"
#include "vorline/main.h"

// The field that has the focus, and the button commands.
namespace FormField {
constexpr std::uint8_t None = 0, Remark = 1, Valuation = 2, Other = 3, OperatingSystem = 4,
                       RunsWhere = 5;
}
namespace FormCommand {
constexpr std::uint8_t None = 0, Ok = 100, Cancel = 101, GetDirInfo = 102;
}

struct AttributeForm {
  ColourSet Colours;  // DialogFg/DialogBg colour the window and the remark outside editing
  ButtonBar Buttons;
  Window FormWindow;
  FormGroups Groups;  // Valuation, Other, Operating system, Runs where
  std::uint8_t Field = FormField::None;
  std::uint8_t Key = 0;  // the key that ended the last field turn
  std::uint8_t Command = FormCommand::None;
  ShortText<255> RemarkCopy;  // the remark as it came in, for Cancel
};

// Shows the form and lets the user edit the remark and the code in place. OK gives a 13-character
// code rebuilt from the option groups; Cancel or Esc gives both back as they came. The screen
// under the form is back when it returns.
void EditDirLine(Vorline& vx, ShortText<255>& remark, AttributeCode& code);
