/*
 * Assembles project files byte by byte from ProjectFields, for tests that check the station's
 * reader, and decodes the scrambled parts of files the station writes. BuildProject writes the
 * following in order: fixed-width header fields, a 2049-byte table T, an optional 2048-byte
 * configuration area XORed with T, and a main section and an EEP section. Each section is XORed
 * with T and with a key byte that changes every 1024 bytes. Then come a 32-bit sum of everything
 * before it and 256 trailing bytes. Section contents come from Pattern, and SectionSums uses the
 * same Pattern bytes, so the 16-bit sums stored in the header and in the configuration area match
 * the sections unless overridden. The offsets BuildProject returns let tests call DecodeSection,
 * SumBefore and Get32At on the bytes.
 */
#include "tests/data/project_bytes.h"

#include <algorithm>

#include "tests/support/config_image_layout.h"
#include "tests/support/project_file_layout.h"

namespace zek::testing {
namespace {

using project_layout::kTableAt;
constexpr size_t kTableSize = 2049;
constexpr size_t kConfigAreaSize = 2048;  // the image, then bytes without meaning

class Out {
 public:
  void Byte(uint8_t b) { bytes.push_back(b); }
  // Little-endian: 0x1234 appends 0x34, then 0x12.
  void U16(uint32_t v) {
    Byte(static_cast<uint8_t>(v));
    Byte(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
  // Each character is XORed with the key, text longer than `width` is cut, and the zero padding is
  // not XORed.
  void Text(const std::string& text, size_t width, uint8_t key) {
    for (size_t i = 0; i < width; ++i) Byte(i < text.size() ? static_cast<uint8_t>(text[i]) ^ key : 0);
  }
  ProjectBytes bytes;
};

// The keys run 0x90, 0x97, 0x9E, and so on, one per 1024-byte block.
uint8_t SectionKey(size_t n) { return static_cast<uint8_t>(0x90 + 7 * n); }

// One key byte, then the data; after every 1024th data byte comes the next key. A 1024-byte
// section therefore takes 1026 bytes, including a trailing key that DecodeSection also consumes.
void Section(Out& out, uint8_t seed, size_t size) {
  size_t n = 0;
  out.Byte(SectionKey(n));
  for (size_t j = 0; j < size; ++j) {
    out.Byte(Pattern(seed, j) ^ TableByte(j % 1024) ^ SectionKey(n));
    if (j % 1024 == 1023) out.Byte(SectionKey(++n));
  }
}

struct AccCrc {
  uint16_t acc = 0, crc = 0;
};

// The sums cover the plain Pattern bytes, not the scrambled ones; a size of 0 gives the sums of an
// empty vector.
AccCrc SumsOf(uint8_t seed, size_t size) {
  ProjectBytes data(size);
  for (size_t i = 0; i < size; ++i) data[i] = Pattern(seed, i);
  return {ByteSum16(data), ShiftXorCheck16(data)};
}

void Put16(ProjectBytes& area, size_t at, uint16_t v) {
  area[at] = static_cast<uint8_t>(v);
  area[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(ProjectBytes& area, size_t at, uint32_t v) {
  Put16(area, at, static_cast<uint16_t>(v));
  Put16(area, at + 2, static_cast<uint16_t>(v >> 16));
}

// The text's bytes, then zeros to the width; "?" for none.
void PutName(ProjectBytes& area, size_t at, size_t width, const std::string& text) {
  const std::string shown = text.empty() ? "?" : text.substr(0, width);
  for (size_t i = 0; i < width; ++i) area[at + i] = i < shown.size() ? static_cast<uint8_t>(shown[i]) : 0;
}

// The configuration area: the pattern where the fields do not matter to
// a read; the sizes and sums, and as an image builder writes them the
// fields a read checks or that tell chips apart, at their offsets.
ProjectBytes ConfigArea(const ProjectFields& s) {
  namespace at = layout;
  ProjectBytes area(kConfigAreaSize);
  for (size_t i = 0; i < area.size(); ++i) area[i] = Pattern(s.config_seed, i);
  if (s.option_image) std::copy(s.option_image->begin(), s.option_image->end(), area.begin() + at::kOptions);
  // By default the area holds flash_bytes / 1024, so the default 1024 bytes give 1.
  Put16(area, at::kFlashSizeKB, s.config_flash_kb.value_or(static_cast<uint16_t>(s.flash_bytes / 1024)));
  Put16(area, at::kEepSize, s.config_eep_size.value_or(s.eep_size));
  const CarriedSums sums = s.config_sums.value_or(SectionSums(s));
  Put16(area, at::kMainCrc16, sums.main_crc16);
  Put16(area, at::kMainAcc16, sums.main_acc16);
  Put16(area, at::kEepCrc16, sums.eep_crc16);
  Put16(area, at::kEepAcc16, sums.eep_acc16);
  // The bare form stops here: there is no magic, no chip fields, no option copy and no SealImage.
  if (!s.config_as_built) return area;
  const std::string magic = "PXZW";
  std::copy(magic.begin(), magic.end(), area.begin() + at::kMagic);
  area[at::kChipClassCode] = s.chip_class;
  Put16(area, at::kInfoSize, s.info_size);
  Put32(area, at::kChipStartAddress, s.chip_start);
  Put32(area, at::kEepStartAddress, s.eep_start);
  Put32(area, at::kInfoStartAddress, s.info_start);
  Put32(area, at::kNumberLimit, s.number_limit);
  Put16(area, at::kSnGain, s.sn_gain);
  PutName(area, at::kChipName, at::kChipNameWidth, s.image_chip_name.value_or(s.chip_name));
  PutName(area, at::kObjectFileName, at::kObjectFileNameWidth, s.image_object_name.value_or(s.object_name));
  std::copy_n(area.begin() + at::kOptions, at::kOptionCopySize, area.begin() + at::kOptionCopy);
  SealImage(area);
  return area;
}

}  // namespace

CarriedSums SectionSums(const ProjectFields& s) {
  // Without a main section the main sums are those of zero bytes; the EEP sums follow
  // section_eep_size when it is set.
  const AccCrc main = SumsOf(s.main_seed, s.with_main_section ? s.flash_bytes : 0);
  const AccCrc eep = SumsOf(s.eep_seed, s.section_eep_size.value_or(s.eep_size));
  return {main.acc, main.crc, eep.acc, eep.crc};
}

// For example, seed 0x43 at i = 300 gives 67 + 8700 + 1 = 8768, which wraps to 0x40.
uint8_t Pattern(uint8_t seed, size_t i) { return static_cast<uint8_t>(seed + i * 29 + (i >> 8)); }

// The values run over 0 .. 254, so 0xFF never occurs.
uint8_t TableByte(size_t i) { return static_cast<uint8_t>((i * 37 + 11) % 255); }

BuiltProject BuildProject(const ProjectFields& s) {
  Out o;
  o.Text(s.magic, 6, 0);
  o.Byte(s.version);
  o.Byte(s.model);
  o.Text(s.model_name, 16, 0x3D);
  o.Text(s.chip_name, 20, 0x3D);
  o.Text(s.object_name, 48, 0x3D);
  o.Zeros(32);
  o.U32(s.main_acc32);
  o.U32(s.file_acc32);
  o.U32(s.parsed_byte_sum);
  o.Zeros(20);
  o.U32(s.number_limit);
  o.U32(s.file1_start);
  o.U32(s.file1_end);
  o.U16(s.sn_gain);
  o.U16(s.chip_flash_kb);
  o.Zeros(84);
  o.Byte(1);
  o.Byte(0);
  o.U32(s.flash_bytes);
  o.U16(s.eep_size);
  o.U16(s.info_size);
  o.Zeros(14);
  o.U32(s.chip_start);
  o.U32(s.eep_start);
  o.U32(s.info_start);
  o.Zeros(12);
  o.Byte(s.spare);
  o.Byte(0);
  const CarriedSums header = s.header_sums.value_or(SectionSums(s));
  // Each 16-bit sum is widened to 32 bits and stored with acc before crc, unlike the field order
  // of CarriedSums.
  for (uint32_t v : {header.main_acc16, header.main_crc16, header.eep_acc16, header.eep_crc16}) o.U32(v);
  o.Zeros(32);
  // T is stored in the clear; DecodeSection reads it back from the file at kTableAt.
  for (size_t i = 0; i < kTableSize; ++i) o.Byte(TableByte(i));
  BuiltProject built;
  built.config_area = ConfigArea(s);
  o.Text(s.cfg_tag, 3, 0x52);
  if (s.with_config_area) {
    const uint8_t c = 0x3A;
    o.Byte(c);
    // config_at points past the key byte c to the first scrambled byte.
    built.config_at = o.bytes.size();
    // Unlike the sections, the area uses a single key, c, and T indices up to 2047 with no wrap at
    // 1024.
    for (size_t i = 0; i < kConfigAreaSize; ++i) o.Byte(built.config_area[i] ^ TableByte(i) ^ c);
  }
  o.Text(s.mfm_tag, 3, 0x6E);
  o.U32(s.chip_start);
  built.main_at = o.bytes.size();
  if (s.with_main_section) Section(o, s.main_seed, s.flash_bytes);
  built.eep_tag_at = o.bytes.size();
  o.Text(s.eep_tag, 3, 0x27);
  // The EEP size is written even when it is 0, and then no section bytes follow.
  const uint16_t e = s.section_eep_size.value_or(s.eep_size);
  o.U16(e);
  if (e > 0) Section(o, s.eep_seed, e);
  built.sum_at = o.bytes.size();
  // sum_offset is added on top of the real byte sum, so any nonzero value makes the stored sum
  // disagree with the file.
  uint32_t sum = s.sum_offset;
  for (uint8_t b : o.bytes) sum += b;
  o.U32(sum);
  // The 256 trailing bytes come after the sum and are not counted in it.
  for (size_t i = 0; i < 256; ++i) o.Byte(static_cast<uint8_t>(i * 3));
  built.bytes = std::move(o.bytes);
  return built;
}

// Reverses Section. Because it uses .at(), a size that runs past the file's end throws
// std::out_of_range instead of reading beyond the vector.
ProjectBytes DecodeSection(const ProjectBytes& file, size_t at, size_t size) {
  ProjectBytes data;
  uint8_t key = file.at(at++);
  for (size_t j = 0; j < size; ++j) {
    data.push_back(file.at(at++) ^ file.at(kTableAt + j % 1024) ^ key);
    if (j % 1024 == 1023) key = file.at(at++);
  }
  return data;
}

uint32_t SumBefore(const ProjectBytes& file, size_t end) {
  uint32_t sum = 0;
  for (size_t i = 0; i < end; ++i) sum += file.at(i);
  return sum;
}

uint32_t Get32At(const ProjectBytes& file, size_t at) {
  // The top byte is cast before the shift by 24 because an int-promoted 0xFF << 24 would overflow
  // a signed int.
  return file.at(at) | (file.at(at + 1) << 8) | (file.at(at + 2) << 16) | (static_cast<uint32_t>(file.at(at + 3)) << 24);
}

}  // namespace zek::testing
