/*
 * Builds the configuration image that opens a download and sends it scrambled. WriteConfigImage
 * zeroes the image, then fills it in order: magic, settings block, serial-number fields and random
 * fill, a first check/sum pair over all of that, the two names and the option copy, a second pair,
 * and last the full option image. BuildConfigImage places it behind the header in the port's
 * packet buffer, and SendConfigImage XORs it with a key derived from its word.
 */
#include "station/link/config_image.h"

#include <algorithm>

#include "station/data/gbk_text.h"
#include "station/data/byte_order.h"
#include "station/link/command_builders.h"
#include "station/link/packet_framing.h"
#include "station/link/packet_send.h"
#include "station/link/scramble_key.h"
#include "station/link/settings_block.h"

namespace zek {
namespace {

// Check16 of every byte before check_at there, then the 16-bit byte sum of
// every byte before sum_at (the check included) there.
void Seal(std::span<uint8_t, kConfigImageSize> image, size_t check_at, size_t sum_at) {
  // The check is written before the sum because the sum's range covers it.
  Put16(image.data() + check_at, Check16Packet(image, 0, static_cast<uint32_t>(check_at - 1)));
  // The two's complement of the negated sum is the plain 16-bit sum.
  Put16(image.data() + sum_at, 0x10000u - NegSum16(image, 0, static_cast<uint32_t>(sum_at - 1)));
}

}  // namespace

void WriteConfigImage(StationState& st, std::span<uint8_t, kConfigImageSize> image) {
  namespace image_at = image_field;
  uint8_t* b = image.data();
  const ProgrammerSettings& s = st.Settings;
  std::fill(image.begin(), image.end(), 0);
  std::copy(image_at::kMagicBytes.begin(), image_at::kMagicBytes.end(), b + image_at::kMagic);
  WriteSettingsBlock(st, image.subspan<image_at::kSettings, kSettingsBlockSize>());
  Put32(b + image_at::kNumberLimit, static_cast<uint32_t>(s.NumberLimit));
  Put16(b + image_at::kSnGain, s.SNGain);
  Put32(b + image_at::kSnAddress, static_cast<uint32_t>(s.SNAddress));
  Put32(b + image_at::kSnValue, static_cast<uint32_t>(s.SNValue));
  // The fill lies before kFirstCheck, so it must be drawn before the first Seal covers it.
  for (size_t i = image_at::kFill; i < image_at::kFirstCheck; ++i) b[i] = static_cast<uint8_t>(st.Random.Below(255));
  Seal(image, image_at::kFirstCheck, image_at::kFirstSum);
  PutFixedText(image.subspan(image_at::kChipName, image_at::kChipNameWidth), st.ChipName);
  PutFixedText(image.subspan(image_at::kObjectFileName, image_at::kObjectFileNameWidth), st.ObjectFileName);
  // Up to the option image: the seal then takes the copy's last four bytes.
  std::copy_n(st.OptionBuffer.begin(), image_at::kOptions - image_at::kOptionCopy, b + image_at::kOptionCopy);
  Seal(image, image_at::kSecondCheck, image_at::kSecondSum);
  std::copy_n(st.OptionBuffer.begin(), image_at::kOptionsSize, b + image_at::kOptions);
}

void BuildConfigImage(StationState& st, size_t offset, int port) {
  auto packet = st.PortPacketBuf[port].span();
  // Tested in this order so size - offset cannot underflow; a 1500-byte buffer at offset 8 leaves
  // 1492 bytes, fewer than 1536, so nothing is written.
  if (offset > packet.size() || packet.size() - offset < kConfigImageSize) return;
  WriteConfigImage(st, packet.subspan(offset).first<kConfigImageSize>());
}

bool SendConfigImage(StationState& st, uint8_t code, uint16_t word, int port) {
  PutCommandHeader(st, code, word, kConfigImageSize, port);
  BuildConfigImage(st, kPacketHeaderSize, port);
  // Example: k 0x1234 XORs each even image byte with 0x34 and each odd one with 0x12; the header,
  // the word included, stays plain.
  const uint16_t k = word ^ kConfigScrambleKey;
  uint8_t* image = st.PortPacketBuf[port].data() + kPacketHeaderSize;
  // kConfigImageSize is even, so i + 1 stays inside the image.
  for (size_t i = 0; i < kConfigImageSize; i += 2) {
    image[i] ^= static_cast<uint8_t>(k);
    image[i + 1] ^= static_cast<uint8_t>(k >> 8);
  }
  return SendPacket(st, kPacketHeaderSize + kConfigImageSize, port);
}

}  // namespace zek
