/*
 * Checks the attribute text that write_protection produces for legacy and iterated password
 * hashes, with and without a name prefix. The table compares exact strings, and a last test puts
 * the text into an element and parses it to show that escaping is undone on reading.
 */
#include "xlsx/protection_writer.h"

#include <gtest/gtest.h>

#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"

namespace protection_writer_test {

using model::PasswordHash;

PasswordHash legacy(uint16_t hash) { return PasswordHash{PasswordHash::Legacy{hash}}; }
PasswordHash iterated(std::string algorithm, uint32_t spins) {
  return PasswordHash{PasswordHash::Iterated{std::move(algorithm), "aGFzaA==", "c2FsdA==", spins}};
}

TEST(ProtectionWriter, AttributeNames) {
  EXPECT_EQ(xlsx::protection_attr_name("", "hashValue"), "hashValue");
  EXPECT_EQ(xlsx::protection_attr_name("workbook", "hashValue"), "workbookHashValue");
  EXPECT_EQ(xlsx::protection_attr_name("workbook", "password"), "workbookPassword");
  // The prefix only raises the first letter of the name, so an initial capital or digit stays as
  // it is.
  EXPECT_EQ(xlsx::protection_attr_name("workbook", "Xy"), "workbookXy");
  EXPECT_EQ(xlsx::protection_attr_name("workbook", "1st"), "workbook1st");
}

TEST(ProtectionWriter, WritesStoredHashes) {
  struct Case {
    PasswordHash hash;
    const char* prefix;
    const char* expected;
  };
  // Legacy values are padded to four uppercase hex digits, so 0x00AB becomes "00AB" and zero is
  // still written. 4294967295 is the largest uint32_t and would come out negative if formatted as
  // a signed 32-bit number.
  const Case cases[] = {
      {legacy(0xCC1A), "", " password=\"CC1A\""},
      {legacy(0x00AB), "", " password=\"00AB\""},
      {legacy(0x0FFF), "workbook", " workbookPassword=\"0FFF\""},
      {legacy(0), "", " password=\"0000\""},
      {iterated("SHA-512", 100000), "",
       " algorithmName=\"SHA-512\" hashValue=\"aGFzaA==\" saltValue=\"c2FsdA==\" spinCount=\"100000\""},
      {iterated("SHA-512", 4294967295u), "workbook",
       " workbookAlgorithmName=\"SHA-512\" workbookHashValue=\"aGFzaA==\" workbookSaltValue=\"c2FsdA==\""
       " workbookSpinCount=\"4294967295\""},
      {iterated("SHA\"<&", 1), "",
       " algorithmName=\"SHA&quot;&lt;&amp;\" hashValue=\"aGFzaA==\" saltValue=\"c2FsdA==\" spinCount=\"1\""},
  };
  for (const Case& c : cases) EXPECT_EQ(xlsx::write_protection(c.hash, c.prefix), c.expected);
}

// The written attributes read back as the stored values.
TEST(ProtectionWriter, AttributesParseBack) {
  // No space is added after the element name, because the written text begins with one.
  const std::string xml = "<workbookProtection" + xlsx::write_protection(iterated("a\"b", 7), "workbook") +
                          " lockStructure=\"1\"/>";
  auto parsed = package::parse_xml(xml);
  // This must stop the test on failure, since the lines below dereference the parsed result.
  ASSERT_TRUE(parsed) << xml;
  EXPECT_EQ(package::attr(*parsed, "workbookAlgorithmName"), "a\"b");
  EXPECT_EQ(package::attr(*parsed, "workbookSpinCount"), "7");
  EXPECT_EQ(package::attr(*parsed, "workbookSaltValue"), "c2FsdA==");
}

}  // namespace protection_writer_test
