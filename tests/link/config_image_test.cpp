/*
 * Builds the configuration image from a fake station with fixed settings and checks it field by
 * field at the offsets from the layout header. Random bytes are checked by replaying a fresh
 * RandomGenerator in the builder's order, and each check and sum is recomputed over the bytes
 * before it. Further cases cover empty and overlong texts and the GBK form of the file name. The
 * download test descrambles the sent packet with k, taken from the header word and
 * kConfigScrambleKey, and compares it with a rebuild made after the generator is rewound.
 */
#include "station/link/config_image.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "station/link/scramble_key.h"
#include "tests/support/config_image_layout.h"
#include "tests/support/fake_views.h"
#include "tests/support/reply_builder.h"

namespace zek {
namespace {

using testing::Bytes;
namespace at = testing::layout;

struct ConfigImageFixture : ::testing::Test {
  // NumberLimit -1 appears as FF FF FF FF and SNGain 0x0102 as 02 01, little-endian; port 0 is
  // opened for the download test.
  ConfigImageFixture() {
    StationState& st = fs.st;
    st.ChipClassCode = 0x10;
    st.ChipIndex = 5;
    st.FlashSizeKB = 96;
    st.ChipName = "BS32G030";
    st.ObjectFileName = "firmware.hex";
    st.Settings.NumberLimit = -1;
    st.Settings.SNGain = 0x0102;
    st.Settings.SNAddress = 0x00007FF0;
    st.Settings.SNValue = 0x0A0B0C0D;
    for (uint32_t i = 0; i < st.OptionBuffer.size(); ++i) st.OptionBuffer[i] = static_cast<uint8_t>(i ^ 0x5A);
    fs.ports[0].open = true;
  }
  // The image is built 8 bytes into the port's packet buffer, leaving room for the 8-byte header
  // seen in the download test, and kConfigImageSize bytes are copied out.
  Bytes Build(int port = 0) {
    BuildConfigImage(fs.st, 8, port);
    const uint8_t* p = fs.st.PortPacketBuf[port].data() + 8;
    return Bytes(p, p + kConfigImageSize);
  }
  // The check and the sum over every byte before i.
  static uint16_t CheckBefore(const Bytes& b, size_t i) { return testing::ShiftXorCheck16(std::span(b).first(i)); }
  static uint16_t SumBefore(const Bytes& b, size_t i) {
    return static_cast<uint16_t>(std::accumulate(b.begin(), b.begin() + i, 0u));
  }
  static uint16_t Word(const Bytes& b, size_t i) { return static_cast<uint16_t>(b[i] | (b[i + 1] << 8)); }
  static Bytes Field(const Bytes& b, size_t i, size_t size) { return Bytes(b.begin() + i, b.begin() + i + size); }
  testing::FakeStation fs;
};

TEST_F(ConfigImageFixture, LaysOutTheImage) {
  // A fresh generator replays the draws in order: the random byte, the random word, then every
  // fill byte; equal seeds afterwards show that the builder drew exactly as many values.
  RandomGenerator draws;
  Bytes image = Build();
  EXPECT_EQ(Field(image, at::kMagic, 4), (Bytes{'P', 'X', 'Z', 'W'}));
  // The settings block, built in place, draws first.
  EXPECT_EQ(image[at::kChipClassCode], 0x10);
  EXPECT_EQ(image[at::kChipIndex], 5);
  EXPECT_EQ(Word(image, at::kFlashSizeKB), 96);
  EXPECT_EQ(image[at::kRandomByte], draws.Below(255));
  uint32_t word = draws.Below(65535);
  EXPECT_EQ(Word(image, at::kRandomWord), word);
  // NumberLimit, SNGain, SNAddress, SNValue, then two zero bytes.
  EXPECT_EQ(Field(image, at::kNumberLimit, at::kFill - at::kNumberLimit),
            (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x01, 0xF0, 0x7F, 0x00, 0x00, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0}));
  for (size_t i = at::kFill; i < at::kFirstCheck; ++i) ASSERT_EQ(image[i], draws.Below(255)) << i;
  EXPECT_EQ(fs.st.Random.Seed(), draws.Seed());

  EXPECT_EQ(Word(image, at::kFirstCheck), CheckBefore(image, at::kFirstCheck));
  EXPECT_EQ(Word(image, at::kFirstSum), SumBefore(image, at::kFirstSum));  // the check included

  EXPECT_EQ(Field(image, at::kChipName, at::kChipNameWidth),
            (Bytes{'B', 'S', '3', '2', 'G', '0', '3', '0', 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(std::string(image.begin() + at::kObjectFileName, image.begin() + at::kObjectFileName + 12),
            "firmware.hex");
  EXPECT_TRUE(std::all_of(image.begin() + at::kObjectFileName + 12, image.begin() + at::kOptionCopy,
                          [](uint8_t b) { return b == 0; }));

  for (size_t i = 0; i < at::kOptionCopySize; ++i) ASSERT_EQ(image[at::kOptionCopy + i], fs.st.OptionBuffer[i]) << i;
  EXPECT_EQ(Word(image, at::kSecondCheck), CheckBefore(image, at::kSecondCheck));
  EXPECT_EQ(Word(image, at::kSecondSum), SumBefore(image, at::kSecondSum));
  for (size_t i = 0; i < at::kOptionsSize; ++i) ASSERT_EQ(image[at::kOptions + i], fs.st.OptionBuffer[i]) << i;
}

TEST_F(ConfigImageFixture, FixedTextsAreQuestionMarkWhenEmptyAndCutWhenLong) {
  fs.st.ChipName = "";
  // 40 'a' plus ten digits is 50 characters; the field takes 48, so the name is cut after
  // "01234567" with no terminating zero, and the option copy right after it stays intact.
  fs.st.ObjectFileName = std::string(40, 'a') + "0123456789";
  Bytes image = Build();
  EXPECT_EQ(Field(image, at::kChipName, at::kChipNameWidth),
            (Bytes{0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(std::string(image.begin() + at::kObjectFileName, image.begin() + at::kOptionCopy),
            std::string(40, 'a') + "01234567");
  EXPECT_EQ(image[at::kOptionCopy], fs.st.OptionBuffer[0]);
}

TEST_F(ConfigImageFixture, ObjectFileNameGoesInAsGbk) {
  fs.st.ObjectFileName = "\xE8\x8A\xAF\xE7\x89\x87.hex";  // two Chinese characters
  Bytes image = Build();
  EXPECT_EQ(Field(image, at::kObjectFileName, 9), (Bytes{0xD0, 0xBE, 0xC6, 0xAC, '.', 'h', 'e', 'x', 0}));
}

TEST_F(ConfigImageFixture, TheDownloadScramblesTheImageWithTheWordAndTheKey) {
  RandomGenerator before = fs.st.Random;
  const uint16_t w = 0x1234;
  ASSERT_TRUE(SendConfigImage(fs.st, 0x53, w, 0));
  std::optional<Bytes> p = testing::DecodeSent(fs.ports[0].sent.at(0));
  ASSERT_TRUE(p);
  ASSERT_EQ(p->size(), 1544u + 2);
  // The header carries the command 0x53 and w little-endian as 0x34, 0x12; two bytes follow the
  // image at the end.
  EXPECT_EQ(Bytes(p->begin(), p->begin() + 8), (Bytes{0x53, 0x34, 0x12, 0x45, 0x10, 0x05, 0x00, 0x06}));

  // The unit's side: k from the word in the header and the shared key.
  const uint16_t k = static_cast<uint16_t>(((*p)[1] | ((*p)[2] << 8)) ^ kConfigScrambleKey);
  Bytes plain(p->begin() + 8, p->end() - 2);
  // XOR with the low byte of k on even bytes and the high byte on odd ones undoes the scramble.
  for (size_t i = 0; i < plain.size(); i += 2) {
    plain[i] ^= static_cast<uint8_t>(k);
    plain[i + 1] ^= static_cast<uint8_t>(k >> 8);
  }
  // Rewinding the generator makes Build draw the same values; the rebuild goes into port 1's
  // buffer.
  fs.st.Random = before;  // the same draws again
  EXPECT_EQ(plain, Build(1));
}

}  // namespace
}  // namespace zek
