#pragma once
// Building record lines with correct (or deliberately wrong) checksums.

#include <cstdint>
#include <string>
#include <vector>

namespace rhbtest {

inline std::string HexByte(uint8_t b) {
  static const char* d = "0123456789ABCDEF";
  return {d[b >> 4], d[b & 15]};
}

// ":LLAAAATT<data>CC"; check_delta is added to the right checksum. Built
// by appending only: GCC 12 at -O3 takes a text put in front of a string
// for an overlapping copy (a false -Wrestrict).
inline std::string IntelLine(uint8_t type, uint16_t address, const std::vector<uint8_t>& data,
                             int check_delta = 0) {
  uint8_t sum = static_cast<uint8_t>(data.size() + (address >> 8) + (address & 0xFF) + type);
  std::string s(1, ':');
  s += HexByte(static_cast<uint8_t>(data.size()));
  s += HexByte(address >> 8);
  s += HexByte(address & 0xFF);
  s += HexByte(type);
  for (uint8_t b : data) {
    s += HexByte(b);
    sum = static_cast<uint8_t>(sum + b);
  }
  s += HexByte(static_cast<uint8_t>(0x100 - sum + check_delta));
  return s;
}

inline std::string IntelBase(uint8_t type, uint16_t value) {
  return IntelLine(type, 0, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

// "S<t>LL<address><data>CC" with address_bytes 2, 3 or 4.
inline std::string SLine(char type, uint32_t address, const std::vector<uint8_t>& data, int check_delta = 0) {
  int abytes = type == '1' || type == '9' ? 2 : type == '2' || type == '8' ? 3 : 4;
  uint8_t count = static_cast<uint8_t>(abytes + data.size() + 1);
  uint8_t sum = count;
  std::string s(1, 'S');
  s += type;
  s += HexByte(count);
  for (int i = abytes - 1; i >= 0; --i) {
    uint8_t b = static_cast<uint8_t>(address >> (8 * i));
    s += HexByte(b);
    sum = static_cast<uint8_t>(sum + b);
  }
  for (uint8_t b : data) {
    s += HexByte(b);
    sum = static_cast<uint8_t>(sum + b);
  }
  s += HexByte(static_cast<uint8_t>(0xFF - sum + check_delta));
  return s;
}

inline std::vector<uint8_t> Ramp(size_t n, uint8_t first = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
  return v;
}

// Each line ended by LF.
inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\n";
  return t;
}

// Files whose one record runs from inside a window past its end, between
// one-byte records at 0x10 and 0x20 (above base for the offset loaders).

// Line 3: 32 bytes at 0x3FFFF0, past the 4 MiB window.
inline std::string HexTailPastWindow() {
  return JoinLines({IntelLine(0, 0x0010, {1}), IntelBase(4, 0x003F), IntelLine(0, 0xFFF0, Ramp(32)),
                    IntelBase(4, 0), IntelLine(0, 0x0020, {2})});
}

// Line 3: 16 bytes at 0xFFFFF8 for the 18Fx fold (0x0FF0 -> 0xFF0000).
inline std::string Hex18FxTailPast16MiB() {
  return JoinLines({IntelLine(0, 0x0010, {1}), IntelBase(4, 0x0FF0), IntelLine(0, 0xFFF8, Ramp(16)),
                    IntelBase(4, 0), IntelLine(0, 0x0020, {2})});
}

// Line 4: 16 bytes at 0xFFFFF8 for the 33Fx parser (linear 0xFE0000 and
// segment 0x10000, which it keeps together).
inline std::string Hex33FxTailPast16MiB() {
  return JoinLines({IntelLine(0, 0x0010, {1}), IntelBase(4, 0x00FE), IntelBase(2, 0x1000),
                    IntelLine(0, 0xFFF8, Ramp(16)), IntelBase(4, 0), IntelBase(2, 0), IntelLine(0, 0x0020, {2})});
}

// Line 2: 32 bytes from 16 bytes before the end of a window of `size`
// bytes from `base`.
inline std::string STailPastWindow(uint32_t base, uint32_t size) {
  return JoinLines({SLine('1', base + 0x10, {1}), SLine('3', base + size - 0x10, Ramp(32)),
                    SLine('1', base + 0x20, {2})});
}

}  // namespace rhbtest
