// Numbers the terminal layer takes from the environment (COLUMNS, LINES, ESCDELAY).
#pragma once

#include <optional>

// The variable's value when it is set and is a decimal number from first to last character
// (an optional sign, then digits); nothing otherwise.
std::optional<long> EnvironmentNumber(const char* name);
