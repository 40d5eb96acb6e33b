// A text of code page 437 bytes with a fixed capacity: every assignment cuts it to that capacity,
// as the PC program's length-prefixed strings did.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

template <std::size_t N>
class ShortText {
  static_assert(N >= 1 && N <= 255, "a short text holds 1 to 255 characters");

 public:
  static constexpr std::size_t Capacity = N;

  constexpr ShortText() = default;
  constexpr ShortText(std::string_view text) { Assign(text); }
  constexpr ShortText(const char* text) { Assign(std::string_view(text)); }
  ShortText(const std::string& text) { Assign(text); }
  template <std::size_t M>
  constexpr ShortText(const ShortText<M>& other) {
    Assign(other.view());
  }

  constexpr ShortText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  constexpr ShortText& operator=(const char* text) { return *this = std::string_view(text); }
  ShortText& operator=(const std::string& text) { return *this = std::string_view(text); }
  template <std::size_t M>
  constexpr ShortText& operator=(const ShortText<M>& other) {
    Assign(other.view());
    return *this;
  }

  // Appends as much of the text as still fits.
  constexpr ShortText& operator+=(std::string_view text) {
    std::size_t room = N - length_;
    std::size_t count = text.size() < room ? text.size() : room;
    // A copy, not a loop: the length byte may alias the characters, which keeps a loop slow.
    std::char_traits<char>::copy(data_.data() + length_, text.data(), count);
    length_ = static_cast<std::uint8_t>(length_ + count);
    return *this;
  }
  constexpr ShortText& operator+=(char c) { return *this += std::string_view(&c, 1); }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr char operator[](std::size_t i) const { return data_[i]; }
  constexpr char& operator[](std::size_t i) { return data_[i]; }
  constexpr std::string_view view() const { return std::string_view(data_.data(), length_); }
  std::string str() const { return std::string(view()); }
  constexpr operator std::string_view() const { return view(); }

  // Cuts the text to at most `count` characters.
  constexpr void Truncate(std::size_t count) {
    if (count < length_) length_ = static_cast<std::uint8_t>(count);
  }

  friend constexpr bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
  template <std::size_t M>
  friend constexpr bool operator==(const ShortText& a, const ShortText<M>& b) {
    return a.view() == b.view();
  }

 private:
  constexpr void Assign(std::string_view text) {
    std::size_t count = text.size() < N ? text.size() : N;
    std::char_traits<char>::copy(data_.data(), text.data(), count);
    length_ = static_cast<std::uint8_t>(count);
  }

  std::array<char, N> data_{};
  std::uint8_t length_ = 0;
};

// Concatenation gives a plain string; assigning it to a ShortText cuts it.
template <std::size_t N>
std::string operator+(const ShortText<N>& a, std::string_view b) {
  std::string s(a.view());
  s += b;
  return s;
}
template <std::size_t N>
std::string operator+(std::string_view a, const ShortText<N>& b) {
  std::string s(a);
  s += b.view();
  return s;
}
template <std::size_t N, std::size_t M>
std::string operator+(const ShortText<N>& a, const ShortText<M>& b) {
  std::string s(a.view());
  s += b.view();
  return s;
}
