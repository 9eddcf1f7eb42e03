#include "station/data/project_config_checks.h"

#include <algorithm>
#include <string>

#include "station/data/byte_order.h"
#include "station/data/byte_sums.h"
#include "station/data/config_image_layout.h"
#include "station/data/project_file_layout.h"

namespace zek {
namespace {

// Check16 of every byte before check_at there, the 16-bit byte sum of
// every byte before sum_at there.
bool Sealed(std::span<const uint8_t> b, size_t check_at, size_t sum_at) {
  return Get16(&b[check_at]) == Check16(b, 0, static_cast<uint32_t>(check_at - 1)) &&
         Get16(&b[sum_at]) == static_cast<uint16_t>(SumBytes(b, 0, static_cast<uint32_t>(sum_at - 1)));
}

bool IsGbkLeadByte(char c) {
  const auto b = static_cast<uint8_t>(c);
  return b >= 0x81 && b <= 0xFE;
}

bool IsGbkTrailByte(char c) {
  const auto b = static_cast<uint8_t>(c);
  return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Whether the header may hold more of a name than the image, whose copy
// holds `shown` bytes. A writer cuts a long name at a field's width, or
// where the next double-byte character would not fit whole: the image's
// field is then full, or one byte short of a character that the header
// holds whole or that the header's own field cuts in turn. Any other
// extra, a lone lead byte above all, was added after the file was written.
bool HeaderMayHoldMore(std::string_view header, size_t header_width, size_t shown, size_t image_width) {
  if (shown == image_width) return true;
  if (shown + 1 != image_width || !IsGbkLeadByte(header[shown])) return false;
  if (shown + 1 == header_width) return true;
  return header.size() > shown + 1 && IsGbkTrailByte(header[shown + 1]);
}

// The header keeps a name up to the first character equal to its key (it is
// stored as 0); the image keeps it whole, as "?" when empty.
bool NamesAgree(std::string_view header, size_t header_width, std::span<const uint8_t> field) {
  std::string image(field.begin(), field.end());
  image.resize(std::min(image.find('\0'), image.size()));
  if (header.empty() && image == "?") return true;
  const size_t common = std::min(header.size(), image.size());
  if (header.substr(0, common) != std::string_view(image).substr(0, common)) return false;
  if (image.size() > header.size()) return image[header.size()] == static_cast<char>(project_field::kNameKey);
  if (header.size() > image.size()) return HeaderMayHoldMore(header, header_width, image.size(), field.size());
  return true;
}

}  // namespace

bool ConfigImageSealed(std::span<const uint8_t> area) {
  namespace image_at = image_field;
  return area.size() >= image_at::kSecondSum + sizeof(uint16_t) &&
         Sealed(area, image_at::kFirstCheck, image_at::kFirstSum) &&
         Sealed(area, image_at::kSecondCheck, image_at::kSecondSum);
}

bool HeaderMatchesConfigImage(const ProjectHeaderCopies& h, std::span<const uint8_t> area) {
  namespace image_at = image_field;
  namespace set_at = settings_field;
  if (area.size() < image_at::kOptions + image_at::kOptionCopySize) return false;
  const uint8_t* b = area.data();
  const uint8_t* set = b + image_at::kSettings;
  const bool numbers = Get16(b + image_at::kSnGain) == h.sn_gain && Get16(set + set_at::kInfoSize) == h.info_size &&
                       Get32(set + set_at::kChipStartAddress) == h.chip_start && h.main_section_start == h.chip_start &&
                       Get32(set + set_at::kEepStartAddress) == h.eep_start &&
                       Get32(set + set_at::kInfoStartAddress) == h.info_start;
  const bool names = NamesAgree(h.chip_name, project_field::kChipNameWidth,
                                area.subspan(image_at::kChipName, image_at::kChipNameWidth)) &&
                     NamesAgree(h.object_file_name, project_field::kObjectFileNameWidth,
                                area.subspan(image_at::kObjectFileName, image_at::kObjectFileNameWidth));
  // OptionBuffer's first bytes stand under the check words and again in the option image.
  const auto options = area.subspan(image_at::kOptions, image_at::kOptionCopySize);
  return numbers && names && std::equal(options.begin(), options.end(), area.begin() + image_at::kOptionCopy);
}

}  // namespace zek
