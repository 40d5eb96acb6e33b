// The attribute form's four option groups: their places and items, and the attribute code they
// show, read into them and rebuilt from them.
#pragma once

#include "toolkit/options.h"
#include "vorline/main.h"

// The form's groups, in the order of the form's record.
struct FormGroups {
  OptionGroup Valuation;        // " none", " 1" .. "10"
  OptionGroup Other;            // Directory inspected, Music present, Sound present
  OptionGroup OperatingSystem;  // -, DOS, Windows, DOS and Windows, other
  OptionGroup RunsWhere;        // -, hard disk, CD-ROM
};

// Builds the groups on their places below the form's top row offset (ExtraRows), all off.
void BuildFormGroups(Context& cx, FormGroups& groups, int extraRows);
// Draws the four groups without their bars.
void DrawFormGroups(Context& cx, FormGroups& groups);
// Turns on the items the code's characters name; a missing position or another character turns
// nothing on in its group. Then puts each radio group's bar on its item that is on.
void SetControlsFromCode(FormGroups& groups, std::string_view code);
// The 13-character code of the items that are on; blank where a group has none.
AttributeCode CodeFromControls(const FormGroups& groups);
