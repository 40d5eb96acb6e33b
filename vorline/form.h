// The attribute form: the remark and the attribute code edited in one dialog.
#pragma once

#include "vorline/main.h"

// Shows the form and lets the user edit the remark and the code in place. OK gives a 13-character
// code rebuilt from the option groups; Cancel or Esc gives both back as they came.
void EditDirLine(Vorline& vx, ShortText<255>& remark, AttributeCode& code);
