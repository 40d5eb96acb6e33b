#include "platform/pc/keyboard.h"

#include <utility>

#include "platform/core/pc_keys.h"

void KeyboardBuffer::Interrupt16(Registers& r) {
  switch (r.ah()) {
    case 0x00:
    case 0x10: {  // the enhanced keyboard's read gives the same keys here
      KeyStroke key = ReadKey();
      r.ax = Registers::Word(key.scan, key.character);
      break;
    }
    case 0x01:
    case 0x11: {
      KeyStroke key;
      r.zero = !CheckKey(key);
      if (!r.zero) r.ax = Registers::Word(key.scan, key.character);
      break;
    }
    case 0x02:
    case 0x12:
      r.ax = Registers::Word(r.ah(), ReadShiftFlags());
      break;
    default:
      break;
  }
}

KeyStroke KeyboardBuffer::ReadKey() {
  idle_.AwaitKey();
  KeyStroke key = keys_.front();
  keys_.pop_front();
  lastShift_ = key.shift;
  // The text of the paste this key stands for stays until the next key is read; any other key
  // drops that of a paste read before it.
  readPaste_.clear();
  if (key.character == 0 && key.scan == PcKeys::PasteScan && !pastes_.empty()) {
    readPaste_ = std::move(pastes_.front());
    pastes_.pop_front();
  }
  return key;
}

bool KeyboardBuffer::CheckKey(KeyStroke& key) {
  idle_.AwaitInput();
  if (keys_.empty()) return false;
  key = keys_.front();
  return true;
}

std::uint8_t KeyboardBuffer::ReadShiftFlags() {
  idle_.AwaitInput();
  return ShiftFlags();
}

void KeyboardBuffer::Push(const KeyStroke& key) {
  // A paste key comes only with its text (PushPaste).
  if (key.character == 0 && key.scan == PcKeys::PasteScan) return;
  if (keys_.size() < Capacity) keys_.push_back(key);
}

void KeyboardBuffer::PushPaste(std::string text) {
  if (keys_.size() >= Capacity || pastes_.size() >= MaxPastes) return;
  keys_.push_back(KeyStroke{0, PcKeys::PasteScan, 0});
  pastes_.push_back(std::move(text));
}

std::string KeyboardBuffer::TakePastedText() {
  return std::exchange(readPaste_, std::string());
}
