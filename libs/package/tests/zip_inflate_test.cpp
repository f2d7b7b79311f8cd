// Entries inflate the same whichever way the reader takes: whole at their
// declared size, or streamed when that size is wrong or the data is damaged.

#include <gtest/gtest.h>

#include <string>

#include "package/zip/zip_reader.h"
#include "zip_fixture.h"

namespace zip_inflate_test {

using xlsx_test::deflated;
using xlsx_test::raw_zip;

std::string sample_text() {
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i * 7) + "</v></c>";
  return text;
}

TEST(ZipInflate, DeclaredSizeRightTooLargeOrTooSmall) {
  const std::string text = sample_text();
  for (uint32_t declared : {uint32_t(text.size()), uint32_t(text.size() + 5000), uint32_t(text.size() / 2)}) {
    SCOPED_TRACE(declared);
    xlsx_test::RawEntry entry = deflated("a.xml", text);
    entry.declared_size = declared;
    std::string zip = raw_zip({entry});
    auto reader = package::ZipReader::open(zip, 10);
    ASSERT_TRUE(reader.ok());
    auto bytes = reader->read(0, text.size() * 2);
    ASSERT_TRUE(bytes.ok()) << bytes.error().text;
    EXPECT_EQ(*bytes, text);
    // A limit below the real size is passed by exactly one byte.
    auto capped = reader->read(0, 100);
    ASSERT_TRUE(capped.ok());
    EXPECT_EQ(capped->size(), 101u);
  }
}

TEST(ZipInflate, DamagedStreamNamesTheFault) {
  const std::string text = sample_text();
  xlsx_test::RawEntry entry = deflated("a.xml", text);
  entry.payload.resize(entry.payload.size() / 2);
  std::string zip = raw_zip({entry});
  auto reader = package::ZipReader::open(zip, 10);
  ASSERT_TRUE(reader.ok());
  auto bytes = reader->read(0, text.size() * 2);
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.error(), package::XlsxError::zip("unexpected end of compressed data"));
}

}  // namespace zip_inflate_test
