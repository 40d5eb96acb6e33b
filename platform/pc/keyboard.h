// The BIOS keyboard buffer (int 16h): the keys the console delivered, waiting to be read, and the
// shift flags that go with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/core/console.h"
#include "platform/core/registers.h"
#include "platform/pc/idle_rule.h"

class KeyboardBuffer {
 public:
  // Keys beyond this many unread ones are dropped (a paste cannot exhaust memory).
  static constexpr std::size_t Capacity = 4096;

  explicit KeyboardBuffer(IdleRule& idle) : idle_(idle) {}

  // Int 16h: AH=00h read key (waits for one; AH scan code, AL character), 01h key waiting (zero
  // flag set when none; otherwise AX the key, left in the buffer), 02h shift flags in AL (bit 0
  // right Shift, 1 left Shift, 2 Ctrl, 3 Alt). Queries follow the idle rule.
  void Interrupt16(Registers& r);

  // Blocking read of the next key (function 00h).
  KeyStroke ReadKey();
  // Function 01h: the key at the head, if any, after the idle rule had its turn.
  bool CheckKey(KeyStroke& key);
  // Function 02h: the shift flags of the key at the head of the buffer; with the buffer empty,
  // those of the last input taken (a key read or a mouse report the driver took).
  std::uint8_t ReadShiftFlags();

  // Without waiting or polling the console.
  bool KeyWaiting() const { return !keys_.empty(); }
  std::size_t Count() const { return keys_.size(); }
  std::uint8_t ShiftFlags() const { return keys_.empty() ? lastShift_ : keys_.front().shift; }

  // A key from the console.
  void Push(const KeyStroke& key);
  // A paste from the console: one key, PcKeys::PasteScan, whose text the reader of that key takes
  // with TakePastedText; a reader that has no use for it leaves it, and it is dropped with the
  // next key read.
  void PushPaste(std::string text);
  // The text of the paste key read last, once; empty when the key read last was another.
  std::string TakePastedText();
  // The mouse driver took a report with these shift flags.
  void NoteShift(std::uint8_t shift) { lastShift_ = shift; }
  void Clear() {
    keys_.clear();
    pastes_.clear();
  }

 private:
  IdleRule& idle_;
  std::deque<KeyStroke> keys_;
  std::uint8_t lastShift_ = 0;
  // The texts of the paste keys in the buffer, in order, and of the one read last.
  static constexpr std::size_t MaxPastes = 16;
  std::deque<std::string> pastes_;
  std::string readPaste_;
};
