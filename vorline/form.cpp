#include "vorline/form.h"

#include "toolkit/context.h"

// Stand-in until the form is built: behaves as Cancel.
void EditDirLine(Vorline&, ShortText<255>&, AttributeCode&) {}
