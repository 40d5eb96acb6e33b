#include "platform/keyboard.h"

#include "platform/pc.h"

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
  pc_.TakeInput(0);
  while (keys_.empty()) pc_.IdleWait();
  pc_.ResetIdleTick();
  KeyStroke key = keys_.front();
  keys_.pop_front();
  lastShift_ = key.shift;
  return key;
}

bool KeyboardBuffer::CheckKey(KeyStroke& key) {
  pc_.AwaitInput();
  if (keys_.empty()) return false;
  key = keys_.front();
  return true;
}

std::uint8_t KeyboardBuffer::ReadShiftFlags() {
  pc_.AwaitInput();
  return ShiftFlags();
}

void KeyboardBuffer::Push(const KeyStroke& key) {
  if (keys_.size() < Capacity) keys_.push_back(key);
}
