/*
 * Builds the packets a station would send to a simulated unit and reads the unit's answers back.
 * Command lays an 8-byte header (code, 16-bit parameter, two fixed bytes around the chip class,
 * little-endian data length) before the data; SettingsOnly and WithSettings put the 64-byte block
 * from SettingsBlock in front. ConfigImage fills an image at the shared layout's offsets,
 * SealConfigImage writes its checks and sums, and ConfigCommand scrambles it with the command's
 * word. Frame adds the packet check and SLIP-encodes; DecodeReplies undoes that on the unit's
 * output, and Exchange and Download run these through a SimUnit. The settings block copies its
 * sums from the ChipSetup, so SetSums must have filled them for the current images.
 */
#include "tests/unit-sim/station_side.h"

#include <algorithm>
#include <stdexcept>

#include "station/data/byte_sums.h"
#include "station/link/packet_framing.h"
#include "station/link/scramble_key.h"
#include "tests/support/config_image_layout.h"

namespace zek::sim::testing {
namespace {

// Little-endian, low byte first, keeping only the low 16 bits of v: 0x2233 at 6 gives b[6] = 0x33,
// b[7] = 0x22. Both bytes must lie inside b.
void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Two Put16 halves, low half first: 0x7FF0 becomes F0 7F 00 00.
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

}  // namespace

// The ends are inclusive: flash_kb 30 gives end 30719, covering 30 KiB of main. The accumulated
// sum is cut to 16 bits; with eep_size 0 the EEPROM fields keep whatever they held.
void SetSums(ChipSetup& s, const Bytes& main, const Bytes& eep) {
  uint32_t end = s.flash_kb * 1024u - 1;
  s.main_acc = static_cast<uint16_t>(zek::SumBytes(main, 0, end));
  s.main_crc = zek::Check16(main, 0, end);
  if (s.eep_size > 0) {
    s.eep_acc = static_cast<uint16_t>(zek::SumBytes(eep, 0, s.eep_size - 1u));
    s.eep_crc = zek::Check16(eep, 0, s.eep_size - 1u);
  }
}

// Bytes not set stay zero. Bytes 1 to 3 repeat the values Command puts in header bytes 3 to 5, and
// sizes and sums sit little-endian at fixed offsets.
Bytes SettingsBlock(const ChipSetup& s) {
  Bytes b(64, 0);
  b[1] = 0x45;
  b[2] = s.chip_class;
  b[3] = 2;
  b[4] = 0x11;  // the station's random byte and word
  b[5] = 7;
  Put16(b, 6, 0x2233);
  Put16(b, 8, s.flash_kb);
  Put16(b, 10, s.eep_size);
  Put16(b, 12, 512);
  Put16(b, 14, s.info_size);
  b[17] = s.ctrl2;
  b[19] = s.ctrl4;
  Put32(b, 24, 0);
  Put32(b, 28, s.option_start);
  Put16(b, 32, s.main_crc);
  Put16(b, 34, s.main_acc);
  Put16(b, 36, s.eep_crc);
  Put16(b, 38, s.eep_acc);
  b[48] = 17;
  b[49] = 17;
  b[50] = 10;
  b[53] = 70;
  return b;
}

// The header's length counts only the data, cut to 16 bits: a 64-byte settings block gives a
// 72-byte packet with bytes 6 and 7 = 40 00. The check is added later by Frame.
Bytes Command(uint8_t code, uint16_t param, const Bytes& data, const ChipSetup& s) {
  Bytes p(8 + data.size(), 0);
  p[0] = code;
  Put16(p, 1, param);
  p[3] = 0x45;
  p[4] = s.chip_class;
  p[5] = 2;
  Put16(p, 6, static_cast<uint32_t>(data.size()));
  std::copy(data.begin(), data.end(), p.begin() + 8);
  return p;
}

Bytes SettingsOnly(uint8_t code, uint16_t param, const ChipSetup& s) {
  return Command(code, param, SettingsBlock(s), s);
}

// A 4096-byte block after the 64-byte settings gives 4160 data bytes, length field 0x1040.
Bytes WithSettings(uint8_t code, uint16_t param, const ChipSetup& s, const Bytes& payload) {
  Bytes data = SettingsBlock(s);
  data.insert(data.end(), payload.begin(), payload.end());
  return Command(code, param, data, s);
}

// Starts from a zeroed image, so unwritten bytes are zero. The number limit is all ones, which the
// download test reads back as -1. Sealing comes last so the checks and sums cover every field
// written before them.
Bytes ConfigImage(const ChipSetup& s, const Bytes& options) {
  namespace at = zek::testing::layout;
  Bytes im(at::kImageSize, 0);
  const std::string magic = "PXZW";
  std::copy(magic.begin(), magic.end(), im.begin() + at::kMagic);
  Bytes set = SettingsBlock(s);
  std::copy(set.begin(), set.end(), im.begin() + at::kSettings);
  Put32(im, at::kNumberLimit, 0xFFFFFFFF);
  Put16(im, at::kSnGain, 1);
  Put32(im, at::kSnAddress, 0x7FF0);
  Put32(im, at::kSnValue, 1000);
  // Filler derived from each byte's index, cut to a byte.
  for (size_t i = at::kFill; i < at::kFirstCheck; ++i) im[i] = static_cast<uint8_t>(i * 37);
  const std::string chip = "BF7412", file = "demo.hex";
  std::copy(chip.begin(), chip.end(), im.begin() + at::kChipName);
  std::copy(file.begin(), file.end(), im.begin() + at::kObjectFileName);
  // The option copy and the option area both start from the first bytes of the same options, which
  // the unit compares; options must hold at least as many bytes as the longer of the two regions.
  std::copy(options.begin(), options.begin() + (at::kOptions - at::kOptionCopy), im.begin() + at::kOptionCopy);
  std::copy(options.begin(), options.begin() + at::kOptionsSize, im.begin() + at::kOptions);
  SealConfigImage(im);
  return im;
}

// The pairs are written in order, and each check and each sum covers every byte below its own
// offset, so any edit below a field changes it. After changing an image it must be sealed again,
// as the inconsistency test does. Sums are cut to 16 bits.
void SealConfigImage(Bytes& im) {
  namespace at = zek::testing::layout;
  for (auto [check, sum] : {std::pair{at::kFirstCheck, at::kFirstSum}, std::pair{at::kSecondCheck, at::kSecondSum}}) {
    Put16(im, check, zek::Check16(im, 0, static_cast<uint32_t>(check - 1)));
    Put16(im, sum, zek::SumBytes(im, 0, static_cast<uint32_t>(sum - 1)));
  }
}

Bytes ConfigCommand(const ChipSetup& s, uint16_t word, const Bytes& options) {
  Bytes im = ConfigImage(s, options);
  // The key depends on the word, and the same word goes out as the command's parameter, so the
  // unit can undo the scramble only with that word.
  uint16_t k = word ^ zek::kConfigScrambleKey;
  // Each byte pair is XORed low byte then high byte; the image size is taken to be even.
  for (size_t i = 0; i < im.size(); i += 2) {
    im[i] ^= static_cast<uint8_t>(k);
    im[i + 1] ^= static_cast<uint8_t>(k >> 8);
  }
  return Command(0x53, word, im, s);
}

// Ten bytes: the code, four letters, then fixed bytes. Byte 3 is the letter the packet-error test
// replaces.
Bytes ResetCommand(uint8_t code) { return {code, 'R', 'E', 'S', 'T', 0xA8, 2, 0, 0, 0}; }

// A 4136-byte packet: an 8-byte header, 2048 data bytes from offset 8, then 520 four-byte mask
// groups from 2056. Header byte 1 is block * 4 cut to a byte.
Bytes FirmwareBlock(const Bytes& image, int block, uint16_t key, uint32_t mask_seed) {
  Bytes p(4136, 0);
  p[0] = 0xB7;
  p[1] = static_cast<uint8_t>(block * 4);
  Put16(p, 2, key);
  p[4] = 0x12;
  p[5] = 0x34;
  Put16(p, 6, 0x1020);
  uint32_t r = mask_seed;
  for (size_t g = 0; g < 520; ++g) {
    for (size_t j = 0; j < 3; ++j) {
      // Each step maps r into 0..254 via (255 * r) >> 32, e.g. r = 0x80000000 gives 127; the
      // fourth byte of every mask group stays zero.
      r = r * 134775813u + 1u;
      p[2056 + 4 * g + j] = static_cast<uint8_t>((255ull * r) >> 32);
    }
  }
  const uint8_t k[3] = {static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key)};
  // The source wraps every 32 blocks (block 32 reads offset 0 again); image must hold base + 2048
  // bytes.
  size_t base = (static_cast<size_t>(block) * 2048) % 65536;
  // In each four-byte group the first three image bytes are XORed with the key's low, high and low
  // byte; the fourth is not copied, and all four are then XORed with the matching mask bytes, so
  // the fourth ends up zero.
  for (size_t i = 0; i < 2048; i += 4) {
    for (size_t j = 0; j < 3; ++j) p[8 + i + j] = image[base + i + j] ^ k[j];
    for (size_t j = 0; j < 4; ++j) p[8 + i + j] ^= p[2056 + i + j];
  }
  return p;
}

Bytes FirmwareFinish() { return {0xBD, 0x00, 'R', 'S', 0, 0, 2, 0, 0, 0}; }

// The check covers the whole packet and is appended low byte first; the packet must not be empty.
// The output buffer allows every byte to be escaped plus room for delimiters, and a zero length
// from SlipEncode throws.
Bytes Frame(const Bytes& packet) {
  Bytes p = packet;
  uint16_t c = zek::Check16Packet(p, 0, static_cast<uint32_t>(p.size() - 1));
  p.push_back(static_cast<uint8_t>(c));
  p.push_back(static_cast<uint8_t>(c >> 8));
  Bytes out(2 * p.size() + 16);
  uint16_t n = zek::SlipEncode(p, out, static_cast<uint16_t>(p.size()));
  if (n == 0) throw std::runtime_error("frame does not fit");
  out.resize(n);
  return out;
}

// Already-framed line bytes with their own delimiters and trailing filler, so they are fed as they
// stand, not through Frame.
Bytes IdentityQuery() { return {0xC0, 0xA3, 0xA5, 0x35, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}; }

// The copy is padded with zeros to at least 16 bytes. count, the bytes not yet read, goes to
// SlipDecode each turn, and the loop ends when it reaches zero.
std::vector<Reply> DecodeReplies(const Bytes& output) {
  std::vector<Reply> replies;
  Bytes frame = output;
  frame.resize(std::max<size_t>(output.size(), 16));
  auto count = static_cast<uint16_t>(output.size());
  Bytes packet(8192);
  while (count > 0) {
    uint16_t length = 0;
    uint8_t r = zek::SlipDecode(frame, packet, length, count);
    // The failed bytes yield no Reply.
    if (r != 0) continue;  // bytes between frames, or a bad frame
    Bytes p(packet.begin(), packet.begin() + length);
    // Packets starting 0xFD or 0xA3 are taken as status 0 unchecked; others get CheckPacket's
    // result.
    uint8_t status = p[0] == 0xFD || p[0] == 0xA3 ? 0 : zek::CheckPacket(p, length);
    replies.push_back({p, status});
  }
  return replies;
}

// Everything the unit put out is decoded, including answers to earlier feeds not yet taken.
std::vector<Reply> Exchange(SimUnit& unit, const Bytes& packet) {
  unit.Feed(Frame(packet));
  return DecodeReplies(unit.TakeOutput());
}

// All replies are dropped: this only brings the unit to the end of a download.
void Download(SimUnit& unit, const ChipSetup& s, const Bytes& main, const Bytes* eep) {
  Bytes options(1024, 0xFF);
  Exchange(unit, ConfigCommand(s, 0x1234, options));
  // One block per 4 KiB at indexes 0, 4, 8, ...; index 0 is always sent, even for flash_kb 0. For
  // 30 KiB: 0 to 28, eight blocks, so main must hold 32 KiB.
  for (uint16_t index = 0; index < s.flash_kb || index == 0; index += 4) {
    Bytes block(main.begin() + index * 1024, main.begin() + index * 1024 + 4096);
    Exchange(unit, Command(0x55, index, block, s));
  }
  if (eep) Exchange(unit, Command(0x5A, 0, Bytes(eep->begin(), eep->begin() + 4096), s));
  // Fed without taking output, since the reset gets no answer.
  unit.Feed(Frame(ResetCommand(0x8A)));
}

}  // namespace zek::sim::testing
