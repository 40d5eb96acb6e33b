// Test machines that differ from the default 80x25 colour PC in one respect, built in one line.
#pragma once

#include "support/test_machine.h"

// A console of that many rows (43 or 50 start the PC tall).
inline TestMachineOptions Rows(int rows) {
  TestMachineOptions options;
  options.rows = rows;
  return options;
}

// A monochrome display adapter.
inline TestMachineOptions Monochrome() {
  TestMachineOptions options;
  options.monochrome = true;
  return options;
}
