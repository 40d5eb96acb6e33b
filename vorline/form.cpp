#include "vorline/form.h"

#include "toolkit/context.h"
#include "toolkit/msgbox.h"

// Stand-in until the form is built: the remark in a text-entry dialog. Enter gives back the edited
// remark, Esc the one it came with; the code is left as it is.
void EditDirLine(Vorline& vx, ShortText<255>& remark, AttributeCode&) {
  EditText text = remark;
  bool cancelled = false;
  AskText(vx.cx, text, "Remark", 60, cancelled);
  if (!cancelled) remark = text;
}
