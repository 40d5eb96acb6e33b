#include "setup/transfer.h"

#include "toolkit/context.h"

namespace {

// The open source and target of one copy. Whatever way the copy is left (a failure, or a signal
// that ends the program while a block is copied), both are closed, and a target that was not
// finished is removed, so that no truncated file is left under the target's name.
class OpenCopy {
 public:
  OpenCopy(Dos& dos, std::string_view targetPath) : dos_(dos), targetPath_(targetPath) {}
  ~OpenCopy() {
    if (source.IsOpen()) dos_.Close(source);
    if (target.IsOpen()) dos_.Close(target);
    if (created_ && !finished_) dos_.Erase(targetPath_);
  }
  OpenCopy(const OpenCopy&) = delete;
  OpenCopy& operator=(const OpenCopy&) = delete;

  void Created() { created_ = true; }
  void Finished() { finished_ = true; }

  DosFile source, target;

 private:
  Dos& dos_;
  std::string_view targetPath_;
  bool created_ = false, finished_ = false;
};

// Copies every byte; false when a read or a write failed or the target took fewer bytes than it
// was given.
bool CopyBlocks(Context& cx, OpenCopy& files, std::span<std::uint8_t> buffer) {
  Dos& dos = cx.pc.dos;
  for (;;) {
    std::size_t got = 0, written = 0;
    if (dos.CopyBlock(files.source, files.target, buffer, got, written) != 0) return false;
    if (got == 0) return true;
    if (written < got) return false;
    cx.pc.PresentIfDue();
  }
}

}  // namespace

CopyResult TransferFile(Context& cx, std::string_view source, std::string_view target,
                        bool sourceIsCdrom, std::span<std::uint8_t> buffer) {
  Dos& dos = cx.pc.dos;
  std::uint8_t attributes = 0;
  if (dos.GetFAttr(source, attributes) != 0) return CopyResult::OpenFailed;

  OpenCopy files(dos, target);
  if (dos.Open(source, OpenMode::Read, files.source) != 0) return CopyResult::OpenFailed;
  FileTime time;
  if (dos.GetFTime(files.source, time) != 0) return CopyResult::OpenFailed;
  if (dos.Create(target, files.target) != 0) return CopyResult::CreateFailed;
  files.Created();

  if (!CopyBlocks(cx, files, buffer)) return CopyResult::Incomplete;
  dos.Close(files.source);
  dos.SetFTime(files.target, time);
  if (dos.Close(files.target) != 0) return CopyResult::Incomplete;
  files.Finished();
  dos.SetFAttr(target, sourceIsCdrom ? DosAttr::Archive : attributes);
  return CopyResult::Copied;
}
