// Small services shared by the toolkit and both programs.
#pragma once

#include <string_view>

#include "platform/short_text.h"

struct Context;

struct SystemState {};

// True when a directory search for the name with attribute mask 63 finds an entry.
bool FileExists(Context& cx, std::string_view name);
// The directory of the running program with its trailing backslash.
ShortText<79> GetProgramDirectory(Context& cx);
