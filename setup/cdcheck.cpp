/*
 * Reads the version of the CD-ROM extensions through an interrupt, and tries out a drive or
 * directory by changing to it. Both results stay in the caller's CdCheckState, where later steps
 * read them: the closing messages the version, the batch file dialogue the failure flag.
 */
#include "setup/cdcheck.h"

#include <string>

#include "platform/pc/pc.h"
#include "toolkit/context.h"
#include "toolkit/msgbox.h"
#include "toolkit/system.h"

namespace {

constexpr std::uint16_t CdGetVersion = 0x150C;

}  // namespace

void QueryCdDriverVersion(Context& cx, CdCheckState& checks) {
  Registers r = CallInterrupt(cx.pc, 0x2F, CdGetVersion);
  // A zero BX does not end the query: 0.0 is still kept and printed. A BX of 0x0215 gives 2 and
  // 21.
  if (r.bx == 0) cx.crt.WriteLine("Older version of Mscdex, maybe not suported");
  checks.Version = CdDriverVersion{r.bh(), r.bl()};
  std::string line = "Mscdex ver. ";
  line += IntToText(checks.Version.Major).view();
  line += ".";
  line += IntToText(checks.Version.Minor).view();
  cx.crt.WriteLine(line);
}

std::string_view DrivePathErrorText(int error) {
  switch (error) {
    case 152:
      return "Drive not ready";
    case 156:
      return "Drive seek error";
    case 100:
      return "Disk read error";
    case 161:
      return "Disk read fault";
    default:
      return "Drive/Path error!";
  }
}

ShortText<80> DrivePathTarget(std::string_view path) {
  ShortText<80> target = ShortText<79>(path).view();
  if (target.size() == 2 && target.view()[1] == ':') target += "\\";
  return target;
}

void CheckDrivePath(Context& cx, CdCheckState& checks, std::string_view path) {
  ShortText<80> target = DrivePathTarget(path);
  checks.DriveCheck = DriveCheckResult{};
  std::string remembered;
  bool haveRemembered = cx.pc.dos.GetDir(0, remembered) == 0;

  Window notice;
  ShowNotice(cx, notice, "One moment please...");
  int error = cx.pc.dos.ChDir(target.view());
  CloseNotice(cx, notice);

  // After success the new directory stays current, because WriteBatchFiles creates its files there
  // by bare name; the caller has saved the way back.
  if (error == 0) return;
  checks.DriveCheck = DriveCheckResult{true, error};
  if (haveRemembered) cx.pc.dos.ChDir(remembered);
  ShowMessage(cx, IntToText(error).view(), DrivePathErrorText(error), " ", AlertOptions());
}
