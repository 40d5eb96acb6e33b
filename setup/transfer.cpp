#include "setup/transfer.h"

#include "platform/pc/pc.h"
#include "toolkit/context.h"

namespace {

// The open source and the target's replacement of one copy. Whatever way the copy is left (a
// failure, or a signal that ends the program while a block is copied), the source is closed and
// a replacement that was not put in the target's place is removed.
class OpenCopy {
 public:
  explicit OpenCopy(Dos& dos) : dos_(dos) {}
  ~OpenCopy() {
    if (source.IsOpen()) dos_.Close(source);
    dos_.DiscardReplacement(target);
  }
  OpenCopy(const OpenCopy&) = delete;
  OpenCopy& operator=(const OpenCopy&) = delete;

  DosFile source, target;

 private:
  Dos& dos_;
};

// Copies every byte; false, with the DOS error (0 for a short write), when a read or a write
// failed or the target took fewer bytes than it was given.
bool CopyBlocks(Context& cx, OpenCopy& files, std::span<std::uint8_t> buffer,
                TransferDetails& details) {
  Dos& dos = cx.pc.dos;
  std::int64_t copied = 0;
  for (;;) {
    std::size_t got = 0, written = 0;
    if (int error = dos.CopyBlock(files.source, files.target, buffer, got, written)) {
      details.error = error;
      return false;
    }
    if (got == 0) return true;
    if (written < got) return false;
    copied += static_cast<std::int64_t>(got);
    if (details.progress) details.progress(copied, files.source.sizeAtOpen);
    cx.pc.PresentIfDue();
  }
}

CopyResult Failed(TransferDetails& details, CopyResult result, int error) {
  details.error = error;
  return result;
}

}  // namespace

CopyResult TransferFile(Context& cx, std::string_view source, std::string_view target,
                        bool sourceIsCdrom, std::span<std::uint8_t> buffer,
                        TransferDetails* given) {
  TransferDetails local;
  TransferDetails& details = given ? *given : local;
  details.error = 0;
  Dos& dos = cx.pc.dos;
  std::uint8_t attributes = 0;
  if (details.sourceAttributes) {
    attributes = *details.sourceAttributes;
  } else if (int error = dos.GetFAttr(source, attributes)) {
    return Failed(details, CopyResult::OpenFailed, error);
  }

  OpenCopy files(dos);
  if (int error = dos.Open(source, OpenMode::Read, files.source))
    return Failed(details, CopyResult::OpenFailed, error);
  FileTime time;
  if (int error = dos.GetFTime(files.source, time))
    return Failed(details, CopyResult::OpenFailed, error);
  if (int error = dos.CreateReplacement(target, files.source, files.target))
    return Failed(details, CopyResult::CreateFailed, error);

  if (!CopyBlocks(cx, files, buffer, details)) return CopyResult::Incomplete;
  dos.Close(files.source);
  if (int error = dos.SetFTime(files.target, time))
    return Failed(details, CopyResult::Incomplete, error);
  const std::uint8_t copyAttributes = sourceIsCdrom ? DosAttr::Archive : attributes;
  if (int error = dos.CommitReplacement(files.target, copyAttributes))
    return Failed(details, CopyResult::Incomplete, error);
  return CopyResult::Copied;
}
