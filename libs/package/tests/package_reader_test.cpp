/*
 * Builds small zip archives in memory, opens them as packages and checks what lookups, part reads,
 * size limits and relationship parsing give back. Most tests follow one path: raw_zip lays out the
 * bytes, open_ok or open_package turns them into a Package, and the read functions work on that
 * object. A Package keeps a running total of expanded bytes, so the order of reads matters
 * wherever expanded_total is checked. Failures come back as values, and most of their texts are
 * compared exactly, so rewording a message breaks these tests.
 */
#include "package/package.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "package/xml/xml_reader.h"
#include "zip_fixture.h"

namespace package_reader_test {

using package::XlsxErrorKind;
using xlsx_test::deflated;
using xlsx_test::raw_zip;
using xlsx_test::stored;

package::Package open_ok(const std::string& bytes) {
  auto p = package::open_package(bytes);
  // ASSERT_TRUE returns without a value and so can't be used in a function that returns a Package.
  // EXPECT_TRUE records the failure with its text instead.
  EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.error().text);
  return std::move(p).value();
}

TEST(PackageReader, NormalisesPartNames) {
  // Leading slashes of either kind go, the remaining backslashes become slashes and ASCII letters
  // are lowered. The non-ASCII Ä keeps its case, and a doubled slash inside a name stays doubled.
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {
      {"/XL\\Workbook.xml", "xl/workbook.xml"},
      {"xl/workbook.xml", "xl/workbook.xml"},
      {"///", ""},
      {"\\\\a\\B", "a/b"},
      {"Ä/X.XML", "Ä/x.xml"},
      {"", ""},
      {"xl//a.xml", "xl//a.xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(package::normalize_part_name(c.name), c.key) << c.name;
}

TEST(PackageReader, FindsPartsWhateverTheirCaseAndTheFirstOfTwinsWins) {
  // The first two entries normalise to the same key. They differ in content and in compression
  // method, so the bytes that come back tell which entry was picked.
  std::string zip = raw_zip({stored("XL/Workbook.xml", "first"), deflated("xl/workbook.xml", "second"),
                             deflated("xl\\media\\a.png", "png")});
  package::Package p = open_ok(zip);
  for (const char* name : {"xl/workbook.xml", "XL/Workbook.xml", "/xl\\WORKBOOK.xml"}) {
    EXPECT_TRUE(package::has_part(p, name));
    // The result has two layers: the outer one says whether the read worked, the inner one is
    // empty when the package has no such part.
    auto bytes = package::read_part_bytes(p, name, package::kMaxPartBytes);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes->value(), "first") << name;
  }
  EXPECT_TRUE(package::has_part(p, "xl/media/a.png"));
  EXPECT_EQ(package::read_part_bytes(p, "xl/media/a.png", package::kMaxPartBytes)->value(), "png");
  // A missing part is no error.
  EXPECT_FALSE(package::has_part(p, "xl/styles.xml"));
  auto missing = package::read_part_bytes(p, "xl/styles.xml", 100);
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->has_value());
  auto missing_xml = package::read_part_xml(p, "xl/styles.xml");
  ASSERT_TRUE(missing_xml.ok());
  EXPECT_FALSE(missing_xml->has_value());
}

TEST(PackageReader, SizeCapsWithExactMessages) {
  const std::string big(100000, 'a');
  // An entry that lies about its size: declares 10 bytes, inflates to 100,000.
  xlsx_test::RawEntry liar = deflated("xl/bomb.xml", big);
  // Just the size field changes. The compressed data still holds all 100,000 bytes.
  liar.declared_size = 10;
  std::string zip = raw_zip({liar, deflated("xl/declared.xml", big), stored("empty.xml", "")});
  package::Package p = open_ok(zip);

  // A declared size of 10 passes a cap of 1000, so this refusal has to come from counting the
  // output while inflating. The full size isn't known at that point, which is why the message
  // names the cap.
  auto over = package::read_part_bytes(p, "xl/bomb.xml", 1000);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), package::XlsxError::too_large("xl/bomb.xml expands to more than 1000 bytes"));
  EXPECT_EQ(package::xlsx_error_text(over.error()),
            "the file is too large: xl/bomb.xml expands to more than 1000 bytes");

  // Here the declared size is true and one byte over the cap, so the message can give the exact
  // size. It also spells the name as the caller did, not as the archive stores it.
  auto declared = package::read_part_bytes(p, "XL/Declared.xml", 99999);
  ASSERT_FALSE(declared.ok());
  EXPECT_EQ(declared.error(), package::XlsxError::too_large("XL/Declared.xml expands to 100000 bytes"));
  EXPECT_EQ(p.expanded_total(), 0u);  // failed reads count nothing

  // Within the cap the liar reads whole: the bytes produced decide, not the declaration.
  auto whole = package::read_part_bytes(p, "xl/bomb.xml", 100000);
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(whole->value(), big);
  // The total grows by the 100,000 bytes produced, not by the 10 declared.
  EXPECT_EQ(p.expanded_total(), 100000u);
}

TEST(PackageReader, PackageBudgetCountsEveryRead) {
  const std::string part(600, 'x');
  std::string zip = raw_zip({deflated("a.xml", part), deflated("b.xml", part), stored("empty.xml", "")});
  // The package may expand to 1000 bytes here, so one 600-byte part fits and a second read of that
  // size does not.
  auto opened = package::open_package_with_limits(zip, {100, 1000, 1000});
  ASSERT_TRUE(opened.ok());
  package::Package p = std::move(opened).value();
  ASSERT_TRUE(package::read_part_bytes(p, "a.xml", package::kMaxPartBytes).ok());
  // 600 bytes are already counted, and 600 more would make 1200. The part is well below the
  // per-part cap passed in, so the package's budget is what refuses it.
  auto second =
      package::read_part_bytes(p, "a.xml", package::kMaxPartBytes);  // reading a part twice counts twice
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), package::XlsxError::too_large("package expands to more than 1000 bytes"));
  // An empty part adds nothing, so it still reads after the budget has refused another. The
  // refused read left the total at 600.
  EXPECT_TRUE(package::read_part_bytes(p, "empty.xml", package::kMaxPartBytes).ok());
  EXPECT_EQ(p.expanded_total(), 600u);
}

#if defined(__SANITIZE_ADDRESS__)
// The macro tested above is set by GCC and MSVC when AddressSanitizer is on. Using a constant
// keeps the big test compiled in both builds and lets it report itself as skipped.
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif

TEST(PackageReader, RealPartCapStopsAZipBomb) {
  if (kUnderSanitizer) GTEST_SKIP() << "inflates 512 MiB; run in the plain build";
  // Half a megabyte that inflates past 512 MiB while declaring 10 bytes: the
  // read stops at the cap instead of filling memory.
  xlsx_test::RawEntry bomb = xlsx_test::deflated_zeros("bomb.bin", package::kMaxPartBytes + 1);
  bomb.declared_size = 10;
  std::string zip = raw_zip({bomb});
  package::Package p = open_ok(zip);
  // The cap is 512 * 1024 * 1024 = 536870912 bytes and the entry holds one byte more, the smallest
  // excess that has to be refused.
  auto too_big = package::read_part_bytes(p, "bomb.bin", package::kMaxPartBytes);
  ASSERT_FALSE(too_big.ok());
  EXPECT_EQ(too_big.error(), package::XlsxError::too_large("bomb.bin expands to more than 536870912 bytes"));
  // The bytes inflated before the read gave up are not charged to the package.
  EXPECT_EQ(p.expanded_total(), 0u);
}

TEST(PackageReader, BudgetTexts) {
  // The default limit is worded in gigabytes, while the custom limit of 1000 is given in plain
  // bytes.
  EXPECT_EQ(package::package_budget_text(package::kMaxPackageBytes), "package expands to more than 1 GB");
  EXPECT_EQ(package::package_budget_text(1000), "package expands to more than 1000 bytes");
}

TEST(PackageReader, EntryCountCap) {
  std::vector<xlsx_test::RawEntry> entries;
  // 200,000 entries is the highest count accepted. That is already more than the 65,535 that the
  // classic zip end record can express.
  for (int i = 0; i < 200000; ++i) entries.push_back(stored("e" + std::to_string(i), ""));
  EXPECT_TRUE(package::open_package(raw_zip(entries)).ok());
  entries.push_back(stored("last", ""));
  auto r = package::open_package(raw_zip(entries));
  ASSERT_FALSE(r.ok());
  // The message carries the actual count, one above the cap, and not the cap itself.
  EXPECT_EQ(r.error(), package::XlsxError::too_large("200001 zip entries"));
}

TEST(PackageReader, DamagedArchives) {
  // This archive is the sound base for the damage below. Each case works on its own copy, so one
  // kind of damage doesn't hide another.
  std::string good = raw_zip({deflated("xl/workbook.xml", "<workbook/>"), stored("s.xml", "<a/>")});
  // The second input starts with a valid local header signature, so it gets past the first check
  // and fails in the search for the directory end. The third loses its last 30 bytes, which covers
  // the 22-byte end record.
  struct Case {
    std::string bytes;
    const char* error;
  } opens[] = {
      {"", "invalid Zip archive: Invalid zip header"},
      {"PK\x03\x04 not really a zip file at all, just text",
       "invalid Zip archive: Could not find central directory end"},
      {good.substr(0, good.size() - 30), "invalid Zip archive: Could not find central directory end"},
  };
  for (const auto& c : opens) {
    auto r = package::open_package(c.bytes);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), package::XlsxError::zip(c.error));
  }
  // The directory claims more entries than it has room for.
  std::string inflated_count = good;
  // In an end record without a comment, the total entry count starts 12 bytes before the end of
  // the file. Its low byte goes from 2 to 0x50, so the archive claims 80 entries.
  inflated_count[inflated_count.size() - 12] = char(0x50);
  EXPECT_FALSE(package::open_package(inflated_count).ok());

  // Damage inside an entry shows when the entry is read, named.
  xlsx_test::RawEntry bad_crc = stored("x/crc.xml", "<a/>");
  // Flipping one bit of the recorded checksum leaves the data intact, so the mismatch shows after
  // the entry has been read.
  bad_crc.crc ^= 1;
  xlsx_test::RawEntry bad_stream = deflated("x/stream.xml", "<a>hello hello hello</a>");
  // The low three bits of 0xFF mark a final block of type 3, which deflate reserves. The decoder
  // has to reject the stream at its first block.
  bad_stream.payload[0] = char(0xFF);
  xlsx_test::RawEntry cut = deflated("x/cut.xml", std::string(5000, 'q') + "tail");
  // Half the compressed bytes are gone, so the stream stops before its end marker.
  cut.payload.resize(cut.payload.size() / 2);
  xlsx_test::RawEntry locked = stored("x/locked.xml", "<a/>");
  // Bit 0 of the flags marks an entry as encrypted.
  locked.flags = 1;
  xlsx_test::RawEntry odd_method = stored("x/method.xml", "<a/>");
  // The payload is intact, but the reader doesn't support this method number and refuses the
  // entry.
  odd_method.method = 14;
  std::string zip = raw_zip({bad_crc, bad_stream, cut, locked, odd_method});
  package::Package p = open_ok(zip);
  struct Read {
    const char* name;
    const char* error;
  } reads[] = {
      {"x/crc.xml", "x/crc.xml: Invalid checksum"},
      {"x/cut.xml", "x/cut.xml: unexpected end of compressed data"},
      {"x/locked.xml", "x/locked.xml: unsupported Zip archive: encrypted entries are not supported"},
      {"x/method.xml", "x/method.xml: unsupported Zip archive: Compression method not supported"},
  };
  // Opening succeeded with all five damaged entries in place. Each failure belongs to its own
  // entry, and the message starts with that part's name.
  for (const auto& c : reads) {
    auto r = package::read_part_bytes(p, c.name, package::kMaxPartBytes);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error(), package::XlsxError::zip(c.error));
  }
  auto stream = package::read_part_bytes(p, "x/stream.xml", package::kMaxPartBytes);
  ASSERT_FALSE(stream.ok());
  EXPECT_EQ(stream.error().kind, XlsxErrorKind::Zip);
  // Finding the text at position 0 is a prefix check. The detail after the prefix is left open and
  // printed if the check fails.
  EXPECT_EQ(stream.error().text.rfind("x/stream.xml: invalid deflate stream: ", 0), 0u)
      << stream.error().text;
}

TEST(PackageReader, RandomDamageNeverCrashes) {
  std::string good =
      raw_zip({deflated("[Content_Types].xml", "<Types/>"),
               deflated("xl/workbook.xml", "<workbook><sheets><sheet r:id=\"rId1\"/></sheets></workbook>"),
               deflated("xl/_rels/workbook.xml.rels",
                        "<Relationships><Relationship Id=\"rId1\" Type=\"a/worksheet\" "
                        "Target=\"worksheets/sheet1.xml\"/></Relationships>"),
               stored("xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>")});
  // A fixed seed repeats the same damage on each run, so a failing round can be reproduced.
  std::mt19937 rng(5);
  int opened = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = good;
    // One to four bytes are overwritten at random places. A new value may equal the old one, so a
    // round can leave the archive unchanged.
    for (int k = 1 + int(rng() % 4); k > 0; --k) bytes[rng() % bytes.size()] = char(rng());
    // About one round in eight also cuts the archive to a random shorter length, which can be
    // zero.
    if (rng() % 8 == 0) bytes.resize(rng() % bytes.size());
    auto p = package::open_package(bytes);
    // A refused archive is a fine outcome here. The test is about surviving the input, not about
    // which error comes back.
    if (!p) continue;
    ++opened;
    for (const auto& e : p->entries()) {
      // Both success and failure are allowed, so the result is dropped. The entry names may be
      // damaged too, which sends odd names through the lookup.
      auto xml = package::read_part_xml(*p, e.name);
      (void)xml;
    }
    auto rels = package::read_relationships(*p, "xl/workbook.xml");
    (void)rels;
  }
  // Without this check the test would still pass if no damaged archive ever got past opening, and
  // the part readers would go unexercised.
  EXPECT_GT(opened, 0);
}

TEST(PackageReader, RelationshipTargets) {
  // A leading slash ignores the folder, and a fragment is cut off at the number sign. Steps above
  // the root have no effect: from xl/worksheets, three steps up and then x.xml gives x.xml. Letter
  // case and percent escapes stay as written.
  struct Case {
    const char* folder;
    const char* target;
    const char* part;
  } cases[] = {
      {"xl/worksheets", "../drawings/drawing1.xml", "xl/drawings/drawing1.xml"},
      {"xl/worksheets", "/xl/media/image1.png", "xl/media/image1.png"},
      {"xl/worksheets", "..\\media\\a.png#x", "xl/media/a.png"},
      {"xl/worksheets", "../../../x.xml", "x.xml"},
      {"xl", "worksheets/./sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"", "xl/workbook.xml", "xl/workbook.xml"},
      {"xl", "Media/%20A.PNG", "xl/Media/%20A.PNG"},
      {"xl", "#frag", "xl"},
      {"xl//a", "b", "xl/a/b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(package::resolve_relationship_target(c.folder, c.target), c.part) << c.target;
  // The split is at the last slash and the leading slash is dropped. A name without a slash has an
  // empty folder.
  EXPECT_EQ(package::split_part_path("/xl/worksheets/sheet1.xml"),
            std::make_pair(std::string_view("xl/worksheets"), std::string_view("sheet1.xml")));
  EXPECT_EQ(package::split_part_path("book.xml"),
            std::make_pair(std::string_view(), std::string_view("book.xml")));
}

TEST(PackageReader, ReadsRelationships) {
  // The six child elements cover the ways an entry can be incomplete: rId3 has no target, the
  // fourth has no id, rId5 has no type, and the last is not a Relationship at all.
  const char* sheet_rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing\" "
      "Target=\"../drawings/drawing1.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://x/hyperlink\" Target=\"https://example.com/a#b\" "
      "TargetMode=\"external\"/>"
      "<Relationship Id=\"rId3\" Type=\"http://x/comments\"/>"
      "<Relationship Type=\"http://x/table\" Target=\"t.xml\"/>"
      "<Relationship Id=\"rId5\" Target=\"plain.xml\"/>"
      "<Other Id=\"rId6\" Target=\"x\"/>"
      "</Relationships>";
  std::string zip = raw_zip({deflated("xl/worksheets/_rels/sheet1.xml.rels", sheet_rels),
                             stored("_rels/.rels",
                                    "<Relationships><Relationship Id=\"a\" Type=\"t/officeDocument\" "
                                    "Target=\"xl/workbook.xml\"/></Relationships>"),
                             stored("xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"x\""),
                             stored("xl/bad.xml", "<a><b x='1></a>")});
  package::Package p = open_ok(zip);
  // The part name leads to xl/worksheets/_rels/sheet1.xml.rels. The sheet itself is not in the
  // archive, and the lookup doesn't need it.
  auto rels = package::read_relationships(p, "/xl/worksheets/sheet1.xml");
  ASSERT_TRUE(rels.ok());
  // rId1, rId2 and rId5 remain. An id and a target are required, while a missing type just becomes
  // an empty string.
  ASSERT_EQ(rels->size(), 3u);
  // The type is cut down to the last segment of its URI, so callers can compare short names.
  EXPECT_EQ((*rels)[0].type, "drawing");
  EXPECT_EQ((*rels)[0].target, "xl/drawings/drawing1.xml");
  EXPECT_FALSE((*rels)[0].external);
  // The mode is accepted in lower case as well. An external target is kept as written, with its
  // fragment, and isn't resolved against the folder.
  EXPECT_TRUE((*rels)[1].external);
  EXPECT_EQ((*rels)[1].target, "https://example.com/a#b");
  EXPECT_EQ((*rels)[2].type, "");
  EXPECT_EQ((*rels)[2].target, "xl/worksheets/plain.xml");
  EXPECT_EQ(package::relationship_by_type(*rels, "drawing")->id, "rId1");
  EXPECT_EQ(package::relationship_by_id(*rels, "rId5")->target, "xl/worksheets/plain.xml");
  // Ids are matched with letter case, unlike part names, and an unknown id gives a null pointer.
  EXPECT_EQ(package::relationship_by_id(*rels, "RID5"), nullptr);

  // An empty part name stands for the package itself, whose relationships are in _rels/.rels.
  auto root = package::read_relationships(p, "");
  ASSERT_TRUE(root.ok());
  ASSERT_EQ(root->size(), 1u);
  EXPECT_EQ((*root)[0].type, "officeDocument");
  // Malformed or missing relationships relate nothing, without an error.
  auto broken = package::read_relationships(p, "xl/workbook.xml");
  ASSERT_TRUE(broken.ok());
  EXPECT_TRUE(broken->empty());
  auto none = package::read_relationships(p, "xl/styles.xml");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());

  // Unlike relationships, a part read as XML reports malformed content. The name in the message is
  // spelled as requested, and byte 3 is where the broken tag starts, right after the three bytes
  // of the first tag.
  auto bad = package::read_part_xml(p, "XL/bad.xml");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(),
            package::XlsxError::xml(
                "XL/bad.xml: attribute value not closed: `'` not found before end of input at byte 3"));
  EXPECT_EQ(
      package::xlsx_error_text(bad.error()),
      "the file contains invalid XML: XL/bad.xml: attribute value not closed: `'` not found before end of "
      "input at byte 3");
}

}  // namespace package_reader_test
