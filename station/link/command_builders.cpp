/*
 * Builds and sends each command the station issues to a unit. Every builder writes the 8-byte
 * header with PutCommandHeader into the port's packet buffer, appends its payload behind it (the
 * settings block, a 4096-byte image block, EEPROM or option data) and passes the total length to
 * SendPacket. Main-image blocks are addressed in 1024-byte units, and CopyMainBlock pads any part
 * past MainBuffer with 0xFF. Only the reset command writes its bytes without PutCommandHeader.
 */
#include "station/link/command_builders.h"

#include <algorithm>

#include "station/data/byte_order.h"
#include "station/link/command_codes.h"
#include "station/link/packet_framing.h"
#include "station/link/packet_send.h"
#include "station/link/settings_block.h"

namespace zek {
namespace {

// Offset just past the header and the settings block, where block data starts in the commands that
// carry settings.
constexpr uint16_t kSettingsEnd = kPacketHeaderSize + kSettingsBlockSize;  // 72

uint8_t* Packet(StationState& st, int port) { return st.PortPacketBuf[port].data(); }

}  // namespace

void PutCommandHeader(StationState& st, uint8_t code, uint16_t parameter, uint16_t data_length, int port) {
  uint8_t* p = Packet(st, port);
  p[0] = code;
  Put16(p + 1, parameter);
  p[3] = st.FamilyCode;
  p[4] = st.ChipClassCode;
  p[5] = st.ChipIndex;
  Put16(p + 6, data_length);
}

void CopyMainBlock(const StationState& st, uint32_t base, uint16_t index, uint8_t* dest) {
  // Computed in 64 bits so base plus index x 1024 cannot wrap. Example: with a 6144-byte
  // MainBuffer, base 0 and index 4, from is 4096 and n is 2048, so the last 2048 bytes of dest
  // become 0xFF; a from at or past the end gives n 0 and a block of all 0xFF.
  const uint64_t from = static_cast<uint64_t>(base) + static_cast<uint64_t>(index) * 1024u;
  const uint64_t size = st.MainBuffer.size();
  const size_t n = from >= size ? 0 : static_cast<size_t>(std::min<uint64_t>(kBlockBytes, size - from));
  // With n 0 the source pointer stays at data(), so no offset past the buffer is formed.
  std::copy_n(st.MainBuffer.data() + (n ? from : 0), n, dest);
  std::fill(dest + n, dest + kBlockBytes, 0xFF);
}

bool SendFlashBlock(StationState& st, uint8_t code, uint16_t index, uint32_t base, int port) {
  PutCommandHeader(st, code, index, kBlockBytes, port);
  CopyMainBlock(st, base, index, Packet(st, port) + kPacketHeaderSize);
  return SendPacket(st, kPacketHeaderSize + kBlockBytes, port);
}

bool SendEEPBlock(StationState& st, int port) {
  PutCommandHeader(st, kCmdDownloadEEP, 0, kBlockBytes, port);
  std::copy_n(st.EepBuffer.data(), kBlockBytes, Packet(st, port) + kPacketHeaderSize);
  return SendPacket(st, kPacketHeaderSize + kBlockBytes, port);
}

bool SendProgramBlock(StationState& st, uint8_t code, uint32_t base, int port) {
  // The same index is both the header parameter and the 1024-unit offset into MainBuffer; the
  // reply handler moves it on.
  const uint16_t index = st.PortBlockIndex[port];
  PutCommandHeader(st, code, index, kSettingsBlockSize + kBlockBytes, port);
  BuildSettingsBlock(st, kPacketHeaderSize, port);
  CopyMainBlock(st, base, index, Packet(st, port) + kSettingsEnd);
  return SendPacket(st, kSettingsEnd + kBlockBytes, port);
}

bool SendEEPProgram(StationState& st, int port) {
  PutCommandHeader(st, kCmdWriteEEP, 0, kSettingsBlockSize + kBlockBytes, port);
  BuildSettingsBlock(st, kPacketHeaderSize, port);
  std::copy_n(st.EepBuffer.data(), kBlockBytes, Packet(st, port) + kSettingsEnd);
  return SendPacket(st, kSettingsEnd + kBlockBytes, port);
}

bool SendSettingsOnly(StationState& st, uint8_t code, uint16_t parameter, int port) {
  PutCommandHeader(st, code, parameter, kSettingsBlockSize, port);
  BuildSettingsBlock(st, kPacketHeaderSize, port);
  return SendPacket(st, kSettingsEnd, port);
}

bool SendOptionBlock(StationState& st, uint8_t code, uint16_t parameter, int port) {
  PutCommandHeader(st, code, parameter, kSettingsBlockSize + 1024, port);
  BuildSettingsBlock(st, kPacketHeaderSize, port);
  std::copy_n(st.OptionBuffer.data(), 1024, Packet(st, port) + kSettingsEnd);
  return SendPacket(st, kSettingsEnd + 1024, port);
}

bool SendResetCommand(StationState& st, uint8_t code, int port) {
  uint8_t* p = Packet(st, port);
  // Bytes 1-5 hold the letters and kResetMark where other commands put the parameter and chip
  // descriptor.
  const uint8_t header[10] = {code, 'R', 'E', 'S', 'T', kResetMark, 0x02, 0x00, 0x00, 0x00};
  std::copy(std::begin(header), std::end(header), p);
  return SendPacket(st, sizeof header, port);
}

}  // namespace zek
