/*
 * Answers int 16h from a queue of keys filled through Push. Each query first gives the idle rule
 * its turn, which may wait and take new console input, and only then looks at the queue.
 */
#include "platform/keyboard.h"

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
      // AH keeps the function number; only AL changes.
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
  // Kept so that ShiftFlags still has an answer once the queue is empty.
  lastShift_ = key.shift;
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
  if (keys_.size() < Capacity) keys_.push_back(key);
}
