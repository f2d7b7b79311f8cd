#include "package/cfb_collectors.h"

#include <gtest/gtest.h>

#include <string>

namespace cfb_collectors_test {

void put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

TEST(Utf16leBytes, BasicAndSupplementaryCharacters) {
  EXPECT_EQ(package::utf16le_bytes("A\xE2\x82\xAC"), (std::vector<uint8_t>{0x41, 0x00, 0xAC, 0x20}));
  // U+1F600 as the surrogate pair D83D DE00.
  EXPECT_EQ(package::utf16le_bytes("\xF0\x9F\x98\x80"), (std::vector<uint8_t>{0x3D, 0xD8, 0x00, 0xDE}));
  EXPECT_TRUE(package::utf16le_bytes("").empty());
  // A stray continuation byte becomes U+FFFD rather than being dropped.
  EXPECT_EQ(package::utf16le_bytes("\x80"), (std::vector<uint8_t>{0xFD, 0xFF}));
}

TEST(CfbHeaderDifat, KeepsRegularSectorNumbers) {
  std::string header(512, '\0');
  for (size_t slot = 0; slot < 109; ++slot) put32(header, 76 + 4 * slot, 0xFFFFFFFF);
  put32(header, 76, 0);
  put32(header, 80, 5);
  put32(header, 84, 0xFFFFFFFA);  // a marker, not a sector
  put32(header, 88, 0xFFFFFFF9);  // the largest regular sector number
  EXPECT_EQ(package::cfb_header_difat(header, 0, 109), (std::vector<uint32_t>{0, 5, 0xFFFFFFF9}));
  EXPECT_EQ(package::cfb_header_difat(header, 1, 2), (std::vector<uint32_t>{5}));
  // Slots past the header's end are left out, never read.
  EXPECT_EQ(package::cfb_header_difat(header.substr(0, 82), 0, 109), (std::vector<uint32_t>{0}));
  EXPECT_TRUE(package::cfb_header_difat(header.substr(0, 40), 0, 109).empty());
}

TEST(CfbEntryName, UnitsOfTheNameField) {
  std::string entry(128 + 16, '\0');
  entry[0] = 'R';
  entry[2] = 'o';
  entry[126] = 'z';
  entry[128] = 'X';  // past the name field
  auto units = package::cfb_entry_name(entry, 0, 70);
  ASSERT_EQ(units.size(), 64u);
  EXPECT_EQ(units[0], u'R');
  EXPECT_EQ(units[1], u'o');
  EXPECT_EQ(units[63], u'z');
  EXPECT_EQ(package::cfb_entry_name(entry.substr(0, 5), 0, 64), (std::vector<uint16_t>{u'R', u'o'}));
}

}  // namespace cfb_collectors_test
