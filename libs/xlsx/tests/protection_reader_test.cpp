/*
 * Checks how protection attributes become a stored password hash, and how sqref text becomes a
 * list of ranges. For protection, a snippet of XML is parsed into an element, read_protection
 * picks out the attributes under a given prefix, and the result is compared with a hash built by
 * the small iterated and legacy helpers. The sqref cases need no XML: text goes straight into
 * parse_sqref.
 */
#include "xlsx/protection_reader.h"

#include <gtest/gtest.h>

#include "package/xml/xml_reader.h"
#include "xlsx/protection_writer.h"
#include "xlsx/sqref.h"

namespace protection_reader_test {

using model::PasswordHash;

package::XmlElement parse(const std::string& xml) {
  // A failed parse is reported but yields an empty element, so the caller still runs its
  // comparison instead of reading an empty result.
  auto root = package::parse_xml(xml);
  EXPECT_TRUE(root) << xml;
  return root ? std::move(root).value() : package::XmlElement{};
}

PasswordHash iterated(std::string algorithm, std::string hash, std::string salt, uint32_t spin) {
  return PasswordHash{PasswordHash::Iterated{std::move(algorithm), std::move(hash), std::move(salt), spin}};
}
PasswordHash legacy(uint16_t value) { return PasswordHash{PasswordHash::Legacy{value}}; }

TEST(ProtectionAttrName, Prefix) {
  EXPECT_EQ(xlsx::protection_attr_name("", "algorithmName"), "algorithmName");
  EXPECT_EQ(xlsx::protection_attr_name("workbook", "algorithmName"), "workbookAlgorithmName");
  EXPECT_EQ(xlsx::protection_attr_name("workbook", "password"), "workbookPassword");
}

TEST(ReadProtection, Cases) {
  // An element without password attributes gives no value, while an unusable password still gives
  // an iterated hash with empty fields, so the two stay distinct. Legacy text is read as hex and
  // must fit 16 bits: "0000FFFF" passes despite its eight digits, but "1CC1A" is 117786, above
  // 65535.
  struct {
    const char* attrs;
    std::optional<PasswordHash> want;
  } cases[] = {
      {R"(algorithmName="SHA-512" hashValue="aGFzaA==" saltValue="c2FsdA==" spinCount="100000")",
       iterated("SHA-512", "aGFzaA==", "c2FsdA==", 100000)},
      // Texts are copied as written, spaces included; a bad spin count is 0.
      {R"(hashValue=" h " spinCount="many")", iterated("", " h ", "", 0)},
      {R"(algorithmName="SHA-256")", iterated("SHA-256", "", "", 0)},
      // The iterated form wins over a legacy password.
      {R"(hashValue="h" password="CC1A")", iterated("", "h", "", 0)},
      {R"(password="CC1A")", legacy(0xCC1A)},
      {R"(password=" +cc1a ")", legacy(0xCC1A)},
      {R"(password="0000FFFF")", legacy(0xFFFF)},
      {R"(password="1CC1A")", iterated("", "", "", 0)},
      {R"(password="-CC1A")", iterated("", "", "", 0)},
      {R"(password="")", iterated("", "", "", 0)},
      {R"(password="xyz")", iterated("", "", "", 0)},
      {R"(sheet="1" objects="1")", std::nullopt},
  };
  for (const auto& c : cases) {
    auto e = parse(std::string("<sheetProtection ") + c.attrs + "/>");
    EXPECT_EQ(xlsx::read_protection(e, ""), c.want) << c.attrs;
  }
}

TEST(ReadProtection, WorkbookPrefixReadsOnlyPrefixedNames) {
  auto e = parse(
      R"(<workbookProtection lockStructure="1" algorithmName="SHA-1" hashValue="x" password="1111"
          workbookAlgorithmName="SHA-512" workbookHashValue="wh" workbookSaltValue="ws" workbookSpinCount="7"/>)");
  EXPECT_EQ(xlsx::read_protection(e, "workbook"), iterated("SHA-512", "wh", "ws", 7));

  auto only_plain = parse(R"(<workbookProtection algorithmName="SHA-1" hashValue="x" password="1111"/>)");
  // With a prefix given, the plain names do not count even as a fallback, so this element has no
  // password at all.
  EXPECT_EQ(xlsx::read_protection(only_plain, "workbook"), std::nullopt);

  auto legacy_only = parse(R"(<workbookProtection workbookPassword="CC1A"/>)");
  EXPECT_EQ(xlsx::read_protection(legacy_only, "workbook"), legacy(0xCC1A));
}

TEST(ParseSqref, Pieces) {
  using core::RangeRef;
  // Arguments are zero-based with the row first, so C3 is range(2, 2, 2, 2).
  auto range = [](uint32_t r1, uint32_t c1, uint32_t r2, uint32_t c2) {
    return RangeRef{{r1, c1}, {r2, c2}};
  };
  // Corners are put in order, so $B$2:$A$1 gives rows 0 to 1 and columns 0 to 1. Pieces that do
  // not parse are skipped and the others kept; XFE lies one past the last column, XFD. The
  // no-break space literal is split because \xA0 would otherwise take the following B2 as more hex
  // digits.
  struct {
    const char* text;
    std::vector<RangeRef> want;
  } cases[] = {
      {"A1:B2 C3", {range(0, 0, 1, 1), range(2, 2, 2, 2)}},
      {"  A1:B2   junk\tC3  ", {range(0, 0, 1, 1), range(2, 2, 2, 2)}},
      // A no-break space separates too.
      {"A1\xC2\xA0"
       "B2",
       {range(0, 0, 0, 0), range(1, 1, 1, 1)}},
      {"$B$2:$A$1 A:A 3:4",
       {range(0, 0, 1, 1), range(0, 0, core::kLastRow, 0), range(2, 0, 3, core::kLastCol)}},
      {"junk A0 XFE1", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(xlsx::parse_sqref(c.text), c.want) << c.text;
}

}  // namespace protection_reader_test
