// The DOS CD-ROM extensions (multiplex interrupt 2Fh, functions 150Bh and 150Ch) over the drive
// map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/registers.h"

class Dos;

struct CdromVersion {
  std::uint8_t major = 2, minor = 23;  // 0.0: not installed
};

class CdromExtensions {
 public:
  CdromExtensions(const Dos& dos, CdromVersion version) : dos_(dos), version_(version) {}
  // The setting VOR_MSCDEX ("2.21", "0.0"); nothing and an error naming it when malformed.
  static std::optional<CdromVersion> ParseSetting(std::string_view value, std::string& error);
  // Installed when the drive map has a CD-ROM drive and the version is not 0.0.
  bool Installed() const;
  // 150Bh drive check (CX = drive, 0 = A:) and 150Ch version (from 2.00 on); other functions leave
  // the registers.
  void Interrupt2F(Registers& r) const;

 private:
  const Dos& dos_;
  CdromVersion version_;
};
