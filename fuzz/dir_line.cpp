// Arbitrary VOR_DIF.INF contents read as the directory line: the line stays within 255
// characters, its parts within theirs, and what is rebuilt from them reads back the same.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/scratch_file.h"
#include "fuzz/scratch_machine.h"
#include "vorline/main.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScratchMachine machine("dirline");
  static Vorline vx(machine.cx);
  if (vx.StartDirectory.empty()) {
    if (machine.pc.dos.ChDir("C:\\") != 0) std::abort();
    vx.StartDirectory = ReadStartDirectory(machine.cx);
  }

  static ScratchFile host(machine.root + "/VOR_DIF.INF");
  host.Write(data, size);

  DirLine line;
  AttributeCode code;
  ShortText<255> remark;
  ReadDirLine(vx, line, code, remark);
  if (line.size() > 255 || code.size() > 13) std::abort();
  if (remark.size() != (line.size() > 17 ? line.size() - 17 : 0)) std::abort();
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\r' || line[i] == '\x1A') std::abort();  // line ends never belong to the line
  }

  DirLine rebuilt = BuildDirLine(code, remark);
  AttributeCode code2;
  ShortText<255> remark2;
  SplitDirLine(rebuilt, code2, remark2);
  std::string filledCode = code.str() + std::string(13 - code.size(), ' ');
  if (code2.view() != filledCode) std::abort();
  if (remark2.view().substr(0, remark.size()) != remark.view()) std::abort();
  return 0;
}
