#include "toolkit/system.h"

#include "toolkit/context.h"

bool FileExists(Context& cx, std::string_view name) {
  SearchRec search;
  ShortText<79> path = name;
  return cx.pc.dos.FindFirst(path, DosAttr::AnyFile, search) == 0;
}

ShortText<79> GetProgramDirectory(Context& cx) {
  ShortText<79> path = cx.pc.dos.ProgramPath();
  // Cut after the last backslash, searching backwards from the second-to-last character.
  for (std::size_t i = path.size() >= 2 ? path.size() - 1 : 0; i > 0; --i) {
    if (path[i - 1] == '\\') {
      path.Truncate(i);
      return path;
    }
  }
  return ShortText<79>();
}
