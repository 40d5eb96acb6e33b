// Numbers the terminal layer takes from the environment (COLUMNS, LINES, ESCDELAY).
#pragma once

#include <optional>

// The variable's value when it is set and is one decimal number to its end (strtol's form:
// leading blanks, an optional sign, digits); nothing otherwise. Numbers beyond the range of long
// come as its limit.
std::optional<long> EnvironmentNumber(const char* name);
