#include "station/data/project_file.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "station/data/byte_order.h"
#include "station/data/chip_memory_map.h"
#include "station/data/config_image_layout.h"
#include "station/data/gbk_text.h"
#include "station/data/image_sums.h"
#include "station/data/info_lines.h"
#include "station/data/programmer_models.h"
#include "station/data/project_config_checks.h"
#include "station/data/project_file_layout.h"
#include "station/data/project_file_stream.h"

namespace zek {
namespace {

constexpr uint8_t kFormatVersion = 2;
constexpr uint8_t kCfgKey = 0x52;
constexpr uint8_t kMfmKey = 0x6E;
constexpr uint8_t kEepKey = 0x27;
constexpr size_t kTableDraws = kProjectTableSize + 1;  // one more drawn than stored
constexpr size_t kTrailerSize = 256;
constexpr uint32_t kMaxFlashKB = kMainBufferSize / 1024;
// A load takes the first half of the option image.
constexpr size_t kOptionBytesTaken = 512;

// The header as read; it reaches the state only when the whole file is good.
struct ProjectHeader {
  uint8_t family = 0;
  std::string model_name;
  std::string chip_name, object_file_name;  // GBK as stored
  int32_t main_acc32 = 0, file_acc32 = 0, parsed_byte_sum = 0;
  uint32_t file1_start = 0, file1_end = 0;
  uint16_t sn_gain = 0, chip_flash_kb = 0;
  uint32_t flash_bytes = 0;
  uint16_t eep_size = 0, info_size = 0;
  uint32_t chip_start = 0, eep_start = 0, info_start = 0;
  uint8_t spare = 0;
  uint16_t main_acc16 = 0, main_crc16 = 0, eep_acc16 = 0, eep_crc16 = 0;

  // Sizes the images can hold, so a loaded project never makes a later
  // operation reach past them.
  bool FitsImages() const {
    return flash_bytes <= kMainBufferSize && flash_bytes % 1024 == 0 && chip_flash_kb <= kMaxFlashKB &&
           eep_size <= kEepBufferSize;
  }
};

using HeaderBytes = std::array<uint8_t, project_field::kHeaderSize>;

std::span<uint8_t> NameField(HeaderBytes& h, size_t at, size_t width) { return std::span(h).subspan(at, width); }

std::string NameBytes(const HeaderBytes& h, size_t at, size_t width) {
  return KeyedTextBytes(std::span(h).subspan(at, width), project_field::kNameKey);
}

void WriteHeader(ProjectFileWriter& out, const StationState& st, uint8_t model) {
  namespace field = project_field;
  HeaderBytes h{};  // what no field names stays 0
  std::copy(field::kMagicText.begin(), field::kMagicText.end(), h.begin() + field::kMagicAt);
  h[field::kFormatVersionAt] = kFormatVersion;
  h[field::kModelCodeAt] = model;
  PutKeyedText(NameField(h, field::kModelNameAt, field::kModelNameWidth), GetProgrammerModelName(model),
               field::kNameKey);
  PutKeyedText(NameField(h, field::kChipNameAt, field::kChipNameWidth), st.ChipName, field::kNameKey);
  PutKeyedText(NameField(h, field::kObjectFileNameAt, field::kObjectFileNameWidth), st.ObjectFileName, field::kNameKey);
  Put32(&h[field::kMainAcc32At], static_cast<uint32_t>(st.MainAcc32));
  Put32(&h[field::kFileAcc32At], static_cast<uint32_t>(st.FileAcc32));
  Put32(&h[field::kParsedByteSumAt], static_cast<uint32_t>(st.ParsedByteSum));
  Put32(&h[field::kNumberLimitAt], static_cast<uint32_t>(st.Settings.NumberLimit));
  Put32(&h[field::kFile1StartAt], st.File1Start);
  Put32(&h[field::kFile1EndAt], st.File1End);
  Put16(&h[field::kSnGainAt], st.Settings.SNGain);
  Put16(&h[field::kChipFlashSizeKBAt], st.ChipFlashSizeKB);
  h[field::kLayoutMarkAt] = 1;
  Put32(&h[field::kFlashBytesAt], static_cast<uint32_t>(st.FlashSizeKB) * 1024);
  Put16(&h[field::kEepSizeAt], st.EepSize);
  Put16(&h[field::kInfoSizeAt], st.InfoSize);
  Put32(&h[field::kChipStartAddressAt], st.ChipStartAddress);
  Put32(&h[field::kEepStartAddressAt], st.EepStartAddress);
  Put32(&h[field::kInfoStartAddressAt], st.InfoStartAddress);
  h[field::kSpareByteAt] = st.ProjectSpareByte;
  Put32(&h[field::kMainAcc16At], st.MainAcc16);
  Put32(&h[field::kMainCrc16At], st.MainCrc16);
  Put32(&h[field::kEepAcc16At], st.EepAcc16);
  Put32(&h[field::kEepCrc16At], st.EepCrc16);
  out.Bytes(h);
}

bool HasMagic(const HeaderBytes& h) {
  namespace field = project_field;
  return std::equal(field::kMagicText.begin(), field::kMagicText.end(), h.begin() + field::kMagicAt);
}

ProjectHeader ReadHeader(const HeaderBytes& bytes) {
  namespace field = project_field;
  const uint8_t* b = bytes.data();
  ProjectHeader h;
  h.family = b[field::kModelCodeAt];
  h.model_name = FromGbk(NameBytes(bytes, field::kModelNameAt, field::kModelNameWidth));
  h.chip_name = NameBytes(bytes, field::kChipNameAt, field::kChipNameWidth);
  h.object_file_name = NameBytes(bytes, field::kObjectFileNameAt, field::kObjectFileNameWidth);
  h.main_acc32 = static_cast<int32_t>(Get32(b + field::kMainAcc32At));
  h.file_acc32 = static_cast<int32_t>(Get32(b + field::kFileAcc32At));
  h.parsed_byte_sum = static_cast<int32_t>(Get32(b + field::kParsedByteSumAt));
  h.file1_start = Get32(b + field::kFile1StartAt);
  h.file1_end = Get32(b + field::kFile1EndAt);
  h.sn_gain = Get16(b + field::kSnGainAt);
  h.chip_flash_kb = Get16(b + field::kChipFlashSizeKBAt);
  h.flash_bytes = Get32(b + field::kFlashBytesAt);
  h.eep_size = Get16(b + field::kEepSizeAt);
  h.info_size = Get16(b + field::kInfoSizeAt);
  h.chip_start = Get32(b + field::kChipStartAddressAt);
  h.eep_start = Get32(b + field::kEepStartAddressAt);
  h.info_start = Get32(b + field::kInfoStartAddressAt);
  h.spare = b[field::kSpareByteAt];
  h.main_acc16 = static_cast<uint16_t>(Get32(b + field::kMainAcc16At));
  h.main_crc16 = static_cast<uint16_t>(Get32(b + field::kMainCrc16At));
  h.eep_acc16 = static_cast<uint16_t>(Get32(b + field::kEepAcc16At));
  h.eep_crc16 = static_cast<uint16_t>(Get32(b + field::kEepCrc16At));
  return h;
}

// A size of 0 gives the empty range (end one below start), as the memory
// map does; an absent region stays absent.
uint32_t EepEnd(uint32_t start, uint16_t size) {
  if (size == 0) return start == kNoAddress ? kNoAddress : start - 1;
  return start + size - 1;
}

void CommitHeader(StationState& st, const ProjectHeader& h) {
  st.FamilyCode = h.family;
  st.ProjectModelName = h.model_name;
  st.ChipName = FromGbk(h.chip_name);
  st.ObjectFileName = FromGbk(h.object_file_name);
  st.MainAcc32 = h.main_acc32;
  st.FileAcc32 = h.file_acc32;
  st.ParsedByteSum = h.parsed_byte_sum;
  st.File1Start = h.file1_start;
  st.File1End = h.file1_end;
  st.Settings.SNGain = h.sn_gain;
  st.ChipFlashSizeKB = h.chip_flash_kb;
  st.FlashSizeKB = static_cast<uint16_t>(h.flash_bytes / 1024);
  st.EepSize = h.eep_size;
  st.InfoSize = h.info_size;
  st.ChipStartAddress = h.chip_start;
  st.ChipEndAddress = h.chip_start + h.flash_bytes - 1;
  st.EepStartAddress = h.eep_start;
  st.EepEndAddress = EepEnd(h.eep_start, h.eep_size);
  st.InfoStartAddress = h.info_start;
  st.InfoEndAddress = h.info_start + h.info_size - 1;
  st.ProjectSpareByte = h.spare;
  st.MainAcc16 = h.main_acc16;
  st.MainCrc16 = h.main_crc16;
  st.EepAcc16 = h.eep_acc16;
  st.EepCrc16 = h.eep_crc16;
}

// What a read gathers. None of it reaches the station until the whole
// file has proved good.
struct ProjectContent {
  ProjectHeader header;
  HeapBytes<kChipConfigBlockSize> config;
  std::vector<uint8_t> main, eep;  // the sections: F and E bytes
  uint32_t main_section_start = 0;  // the chip start again, before the main section
};

// Everything after the header. A bad tag does not stop the read: the next
// tag is read from the bytes that follow, and the last bad one is the
// result. Sizes beyond the images end the read before any section.
uint8_t ReadBody(ProjectFileReader& in, const HeaderBytes& header, ProjectContent& p) {
  const ProjectHeader& h = p.header = ReadHeader(header);
  ProjectTable t;
  in.Bytes(t);
  if (!h.FitsImages()) return kProjectCorrupted;

  uint8_t result = kProjectOk;
  bool damaged = false;
  if (in.Tag("CFG", kCfgKey)) {
    ReadConfigArea(in, t, p.config.span());
  } else {
    result = kProjectBadCfgTag;
  }
  const bool mfm = in.Tag("MFM", kMfmKey);
  p.main_section_start = in.U32();
  if (mfm) {
    p.main.assign(h.flash_bytes, 0xFF);
    ReadSection(in, t, p.main);
  } else {
    result = kProjectBadMfmTag;
  }
  if (in.Tag("EEP", kEepKey)) {
    const uint16_t e = in.U16();
    // The section must be the header's EEPROM, or the image and the
    // descriptor would disagree (and it could not fit EepBuffer).
    if (e != h.eep_size) {
      damaged = true;
    } else if (e > 0) {
      p.eep.assign(e, 0xFF);
      ReadSection(in, t, p.eep);
    }
  } else {
    result = kProjectBadEepTag;
  }
  const uint32_t sum = in.Sum();
  const uint32_t stored = in.U32();
  in.Skip(kTrailerSize);  // not used, but a file without it was cut short
  if (result != kProjectOk) return result;
  if (damaged || in.Short() || stored != sum) return kProjectCorrupted;
  return kProjectOk;
}

// Damage the byte sum misses (two bytes swapped, two flips that cancel)
// still changes the main image's own sums, which the file carries twice:
// in the header and in the configuration area, whose copy reaches the
// units. The EEP sums are not the image's in every good file: an EEP cell
// edit, or an image loaded while the EEP tab is hidden, leaves them as they
// were, and a station saves them so. Only their two copies must agree.
bool ImagesMatchTheirSums(const ProjectContent& p) {
  namespace set_at = settings_field;
  const ImageSums main = SumsOfFirst(p.main, p.main.size());
  const ProjectHeader& h = p.header;
  const uint8_t* set = p.config.data() + image_field::kSettings;
  return main == ImageSums{h.main_crc16, h.main_acc16} &&
         main == ImageSums{Get16(set + set_at::kMainCrc16), Get16(set + set_at::kMainAcc16)} &&
         ImageSums{h.eep_crc16, h.eep_acc16} ==
             ImageSums{Get16(set + set_at::kEepCrc16), Get16(set + set_at::kEepAcc16)};
}

// The chip's flash and EEPROM sizes decide how many blocks a unit is sent:
// sizes other than the sections' would send bytes the file does not hold.
bool SizesMatchTheSections(const ProjectContent& p) {
  const ProjectHeader& h = p.header;
  const uint8_t* set = p.config.data() + image_field::kSettings;
  return uint32_t{h.chip_flash_kb} * 1024 == h.flash_bytes &&
         uint32_t{Get16(set + settings_field::kFlashSizeKB)} * 1024 == h.flash_bytes &&
         Get16(set + settings_field::kEepSize) == h.eep_size;
}

// The configuration area's own checks, and the header's agreement with
// the copies it holds: damage that keeps the file's byte sum, in either,
// would reach the units with checks the station makes anew.
bool ConfigAreaIntact(const ProjectContent& p) {
  const ProjectHeader& h = p.header;
  const ProjectHeaderCopies copies{.chip_name = h.chip_name,
                                   .object_file_name = h.object_file_name,
                                   .sn_gain = h.sn_gain,
                                   .info_size = h.info_size,
                                   .chip_start = h.chip_start,
                                   .main_section_start = p.main_section_start,
                                   .eep_start = h.eep_start,
                                   .info_start = h.info_start};
  return ConfigImageSealed(p.config.span()) && HeaderMatchesConfigImage(copies, p.config.span());
}

// Bytes past the sections are erased, as by a file load: the units are
// sent whole blocks, and the same project must send the same bytes.
template <typename Image>
void CopyErasingTheRest(const std::vector<uint8_t>& section, Image& image) {
  std::fill(std::copy(section.begin(), section.end(), image.begin()), image.end(), 0xFF);
}

void CommitProject(StationState& st, const ProjectContent& p) {
  CommitHeader(st, p.header);
  std::copy(p.config.begin(), p.config.end(), st.ChipConfigBlock.begin());
  CopyErasingTheRest(p.main, st.MainBuffer);
  CopyErasingTheRest(p.eep, st.EepBuffer);
  st.FileLoaded = 1;
}

const char* ResultMessage(uint8_t result) {
  switch (result) {
    case kProjectOk: return "Project File Open Success!";
    case kProjectNotKelpra: return "Not Valid Kelpra Project File!";
    default: return "Project File Data Has Been Corrupted!";
  }
}

}  // namespace

void SaveProjectFile(StationState& st, const std::string& path, uint8_t model) {
  ProjectFileWriter out(path);
  ProjectTable t;
  for (size_t i = 0; i < kTableDraws; ++i) {
    uint8_t b = static_cast<uint8_t>(st.Random.Below(255));
    if (i < t.size()) t[i] = b;
  }
  WriteHeader(out, st, model);
  out.Bytes(t);
  out.Text("CFG", 3, kCfgKey);
  WriteConfigArea(out, st.Random, t,
                  st.PortPacketBuf[0].span().subspan<kProjectConfigOffset, kProjectConfigAreaSize>());
  out.Text("MFM", 3, kMfmKey);
  out.U32(st.ChipStartAddress);
  WriteSection(out, st.Random, t, st.MainBuffer.span(), static_cast<size_t>(st.FlashSizeKB) * 1024);
  out.Text("EEP", 3, kEepKey);
  out.U16(st.EepSize);
  if (st.EepSize > 0) WriteSection(out, st.Random, t, st.EepBuffer.span(), st.EepSize);
  out.U32(out.Sum());
  for (size_t i = 0; i < kTrailerSize; ++i) out.Byte(static_cast<uint8_t>(st.Random.Below(255)));
  out.Close();

  const std::string message = "Created Project File : " + path;
  st.Views.Boxes->Plain(message);
  AddInfoLine(st, message);
}

uint8_t ReadProjectFile(StationState& st, const std::string& path) {
  ProjectFileReader in(path);
  HeaderBytes header;
  in.Bytes(header);
  ProjectContent content;
  uint8_t result = HasMagic(header) ? ReadBody(in, header, content) : kProjectNotKelpra;
  if (result == kProjectOk &&
      !(SizesMatchTheSections(content) && ImagesMatchTheirSums(content) && ConfigAreaIntact(content)))
    result = kProjectCorrupted;
  if (result == kProjectOk) CommitProject(st, content);
  const char* message = ResultMessage(result);
  AddInfoLine(st, message);
  if (!st.CmdLineProject) st.Views.Boxes->Plain(message);
  // Why a command-line run downloads nothing, for whoever started it.
  if (result != kProjectOk) st.Views.Caller->Tell(message);
  return result;
}

void UnpackChipConfig(StationState& st) {
  namespace set_at = settings_field;
  const uint8_t* b = st.ChipConfigBlock.data();
  const uint8_t* set = b + image_field::kSettings;
  ProgrammerSettings& s = st.Settings;
  st.FamilyCode = set[set_at::kFamilyCode];
  st.ChipClassCode = set[set_at::kChipClassCode];
  st.ChipIndex = set[set_at::kChipIndex];
  s.AutoDetectFlags = set[set_at::kAutoDetectFlags];
  if (Get16(set + set_at::kFlashSizeKB) <= kMaxFlashKB) st.FlashSizeKB = Get16(set + set_at::kFlashSizeKB);
  if (Get16(set + set_at::kEepSize) <= kEepBufferSize) st.EepSize = Get16(set + set_at::kEepSize);
  st.PageSize = Get16(set + set_at::kPageSize);
  st.InfoSize = Get16(set + set_at::kInfoSize);
  uint8_t* flags[] = {&s.CtrlFlags,  &s.CtrlFlags2, &s.CtrlFlags3, &s.CtrlFlags4,
                      &s.CtrlFlags5, &s.CtrlFlags6, &s.CtrlFlags7, &s.CtrlFlags8};
  for (size_t i = 0; i < std::size(flags); ++i) *flags[i] = set[set_at::kCtrlFlags + i];
  st.MainCrc16 = Get16(set + set_at::kMainCrc16);
  st.MainAcc16 = Get16(set + set_at::kMainAcc16);
  st.EepCrc16 = Get16(set + set_at::kEepCrc16);
  st.EepAcc16 = Get16(set + set_at::kEepAcc16);
  s.ChipInTime = set[set_at::kChipInTime];
  s.ChipOutTime = set[set_at::kChipOutTime];
  s.PowerOnTime = set[set_at::kPowerOnTime];
  s.SettingByte51 = set[set_at::kSettingByte51];
  s.SclkSetting = set[set_at::kSclkSetting];
  s.OkNgDelay = set[set_at::kOkNgDelay];
  s.SNFlags = set[set_at::kSnFlags];
  s.SNLength = set[set_at::kSnLength];
  s.NumberLimit = static_cast<int32_t>(Get32(b + image_field::kNumberLimit));
  s.SNGain = Get16(b + image_field::kSnGain);
  s.SNAddress = static_cast<int32_t>(Get32(b + image_field::kSnAddress));
  s.SNValue = static_cast<int32_t>(Get32(b + image_field::kSnValue));
  // The second half is not taken: erased, so it holds no earlier chip's bytes.
  std::fill(std::copy_n(b + image_field::kOptions, kOptionBytesTaken, st.OptionBuffer.begin()),
            st.OptionBuffer.end(), 0xFF);
}

uint16_t GetEEPSize(const StationState& st) { return st.EepSize; }

}  // namespace zek
