// Reading packages for the check: part keys and lookup, entry reads under
// the per-entry cap and the per-archive budget, XML parts as flat tag lists,
// and relationship target resolution.

#include "check/package_parts.h"

#include <gtest/gtest.h>

#include "check_package_fixture.h"

namespace {

using cli::PackageArchive;
using cli::XmlTag;
using cli_test::make_zip;

using Attributes = std::vector<std::pair<std::string, std::string>>;

PackageArchive open_ok(const std::string& bytes, cli::PackageReadLimits limits = {}) {
  auto archive = PackageArchive::open(bytes, limits);
  EXPECT_TRUE(archive.ok()) << (archive.ok() ? "" : archive.error());
  return std::move(archive).value();
}

TEST(CheckPackageParts, PartKeys) {
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {
      {"/XL/Workbook.xml", "xl/workbook.xml"},
      {"///a/B.XML", "a/b.xml"},
      {"xl//Sheet/", "xl//sheet/"},
      {"\xC3\x84rger/\xC3\x84.xml", "\xC3\x84rger/\xC3\x84.xml"},  // only ASCII letters fold
      {"[Content_Types].xml", "[content_types].xml"},
      {"/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cli::part_key(c.name), c.key) << c.name;
}

TEST(CheckPackageParts, FindPartReturnsTheListedSpelling) {
  const cli::PackageEntries entries = {"[Content_Types].xml", "/XL/Workbook.xml", "xl/workbook.xml"};
  EXPECT_EQ(cli::find_part(entries, "xl/workbook.xml"), "/XL/Workbook.xml");
  EXPECT_EQ(cli::find_part(entries, "[content_types].xml"), "[Content_Types].xml");
  EXPECT_EQ(cli::find_part(entries, "xl/workbook"), std::nullopt);
  // The key is compared as given: a key not in key form matches nothing.
  EXPECT_EQ(cli::find_part(entries, "XL/workbook.xml"), std::nullopt);
}

TEST(CheckPackageParts, ResolvesTargets) {
  struct Case {
    const char* base;
    const char* target;
    const char* resolved;
  } cases[] = {
      {"xl/worksheets", "../drawings/vmlDrawing1.vml", "xl/drawings/vmlDrawing1.vml"},
      {"", "/xl/workbook.xml", "xl/workbook.xml"},
      {"", "xl/workbook.xml", "xl/workbook.xml"},
      {"xl", "worksheets/sheet%201.xml#top", "xl/worksheets/sheet 1.xml"},
      {"xl", "../../a.xml", "a.xml"},
      {"xl", "./b//c.xml", "xl/b/c.xml"},
      {"xl", "/xl/styles.xml", "xl/styles.xml"},
      {"xl", "//x.xml", "x.xml"},
      {"xl", "a%2fb%2F.xml", "xl/a/b/.xml"},
      {"xl", "100%.xml", "xl/100%.xml"},
      {"xl", "%zz%4", "xl/%zz%4"},
      {"xl", "%C3%A9.xml", "xl/\xC3\xA9.xml"},
      {"xl", "%FF.xml", "xl/\xEF\xBF\xBD.xml"},  // not UTF-8: replaced
      {"xl", "#only", "xl"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cli::resolve_package_target(c.base, c.target), c.resolved) << c.base << " + " << c.target;
  }
}

TEST(CheckPackageParts, ReadsTagsWithLocalNames) {
  auto tags = cli::read_package_xml(
      "<?xml version=\"1.0\"?><!DOCTYPE x><x:workbook xmlns:x=\"urn:x\" xmlns:r=\"urn:r\">"
      "<!-- <fake/> --><?pi <fake/>?><![CDATA[<fake/>]]>text"
      "<x:calcPr x:fullCalcOnLoad=\"1\"/></x:workbook><sheet r:id='rId1'>");
  ASSERT_TRUE(tags.ok()) << tags.error();
  ASSERT_EQ(tags->size(), 3u);
  EXPECT_EQ((*tags)[0].name, "workbook");
  EXPECT_EQ((*tags)[0].attributes, (Attributes{{"x", "urn:x"}, {"r", "urn:r"}}));
  EXPECT_EQ((*tags)[1].name, "calcPr");
  EXPECT_EQ((*tags)[1].attributes, (Attributes{{"fullCalcOnLoad", "1"}}));
  EXPECT_EQ((*tags)[2].name, "sheet");
  EXPECT_EQ((*tags)[2].attributes, (Attributes{{"id", "rId1"}}));
}

TEST(CheckPackageParts, LeavesOutRejectedAttributes) {
  // A repeated name keeps its first value; a malformed attribute is left out
  // while those after it are read; names differing only in their prefix are
  // different attributes.
  auto tags = cli::read_package_xml(
      "<a one=\"1\" one=\"2\" bare two=unquoted three=\"3\" p:id=\"x\" q:id=\"y\" "
      "ref=\"&lt;&#65;&#x42;&amp;\" odd=\"a &nope; b\" amp=\"a & b\"/>");
  ASSERT_TRUE(tags.ok()) << tags.error();
  ASSERT_EQ(tags->size(), 1u);
  EXPECT_EQ((*tags)[0].attributes, (Attributes{{"one", "1"},
                                               {"three", "3"},
                                               {"id", "x"},
                                               {"id", "y"},
                                               {"ref", "<AB&"},
                                               {"odd", "a &nope; b"},
                                               {"amp", "a & b"}}));
  EXPECT_EQ(*cli::tag_attribute((*tags)[0], "id"), "x");
  EXPECT_EQ(cli::tag_attribute((*tags)[0], "two"), nullptr);
}

TEST(CheckPackageParts, InvalidUtf8NamesAreReplaced) {
  auto tags = cli::read_package_xml("<p:n\xFFm v=\"\xFE\"/>");
  ASSERT_TRUE(tags.ok()) << tags.error();
  ASSERT_EQ(tags->size(), 1u);
  EXPECT_EQ((*tags)[0].name, "n\xEF\xBF\xBDm");
  EXPECT_EQ((*tags)[0].attributes, (Attributes{{"v", "\xEF\xBF\xBD"}}));
}

TEST(CheckPackageParts, MalformedXmlIsAnError) {
  const char* broken[] = {"<root><calcPr fullCalcOnLoad=\"1\"", "<root a=\"1>", "<root><!-- open"};
  for (const char* text : broken) {
    auto tags = cli::read_package_xml(text);
    ASSERT_FALSE(tags.ok()) << text;
    EXPECT_TRUE(tags.error().starts_with("invalid XML: ")) << tags.error();
  }
  EXPECT_EQ(cli::read_package_xml("<root><x").error(),
            "invalid XML: tag not closed: `>` not found before end of input at byte 6");
  // Unclosed elements are no error: the end of the input ends the list.
  auto open = cli::read_package_xml("<root><x>");
  ASSERT_TRUE(open.ok());
  EXPECT_EQ(open->size(), 2u);
  EXPECT_TRUE(cli::read_package_xml("").ok());
}

TEST(CheckPackageParts, ListsAndReadsEntries) {
  const std::string zip = make_zip({{"b.xml", "<b/>"}, {"A.xml", "<a/>"}, {"/XL/c.xml", "ccc"}});
  PackageArchive archive = open_ok(zip);
  EXPECT_EQ(cli::list_package_entries(archive), (cli::PackageEntries{"b.xml", "A.xml", "/XL/c.xml"}));
  EXPECT_EQ(cli::read_package_entry(archive, "/XL/c.xml").value(), "ccc");
  // Entries are opened by their exact name only.
  auto missing = cli::read_package_entry(archive, "xl/c.xml");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "xl/c.xml: entry not found in the archive");
}

TEST(CheckPackageParts, NotAZipArchive) {
  auto archive = PackageArchive::open("name,value\n1,2\n");
  ASSERT_FALSE(archive.ok());
  EXPECT_FALSE(archive.error().empty());
}

TEST(CheckPackageParts, DamagedEntryNamesTheEntry) {
  std::string zip = make_zip({{"xl/workbook.xml", std::string(400, 'w')}});
  // Flip a byte of the compressed data (it starts after the 30-byte local
  // header and the name).
  zip[30 + 15 + 2] ^= 0x55;
  PackageArchive archive = open_ok(zip);
  auto read = cli::read_package_entry(archive, "xl/workbook.xml");
  ASSERT_FALSE(read.ok());
  EXPECT_TRUE(read.error().starts_with("xl/workbook.xml: ")) << read.error();
}

TEST(CheckPackageParts, LongEntriesAreCut) {
  const std::string zip = make_zip({{"big.xml", "0123456789abcdef"}, {"exact.xml", "0123456789"}});
  PackageArchive archive = open_ok(zip, {.entry_bytes = 10, .total_bytes = 1000});
  EXPECT_EQ(cli::read_package_entry(archive, "big.xml").value(), "0123456789");
  EXPECT_EQ(cli::read_package_entry(archive, "exact.xml").value(), "0123456789");
  // A cut read spends only the bytes it delivers: two reads of ten fill a
  // budget of twenty exactly, and nothing more fits.
  PackageArchive tight = open_ok(zip, {.entry_bytes = 10, .total_bytes = 20});
  EXPECT_TRUE(cli::read_package_entry(tight, "big.xml").ok());
  EXPECT_TRUE(cli::read_package_entry(tight, "exact.xml").ok());
  EXPECT_FALSE(cli::read_package_entry_head(tight, "exact.xml", 1).ok());

  auto head = cli::read_package_entry_head(archive, "big.xml", 4);
  ASSERT_TRUE(head.ok());
  EXPECT_EQ(head->bytes, "0123");
  EXPECT_FALSE(head->complete);
  head = cli::read_package_entry_head(archive, "exact.xml", 100);
  ASSERT_TRUE(head.ok());
  EXPECT_EQ(head->bytes, "0123456789");
  EXPECT_TRUE(head->complete);
}

TEST(CheckPackageParts, ReadsShareOneBudgetPerArchive) {
  const std::string zip =
      make_zip({{"a.xml", std::string(10, 'a')}, {"b.xml", std::string(10, 'b')}, {"c.xml", "ccc"}});
  PackageArchive archive = open_ok(zip, {.entry_bytes = 64, .total_bytes = 25});
  EXPECT_TRUE(cli::read_package_entry(archive, "a.xml").ok());
  EXPECT_TRUE(cli::read_package_entry(archive, "b.xml").ok());
  EXPECT_EQ(cli::read_package_entry(archive, "c.xml").value(), "ccc");
  // 23 bytes spent: exactly two are left.
  auto rest = cli::read_package_entry_head(archive, "a.xml", 2);
  ASSERT_TRUE(rest.ok()) << rest.error();
  EXPECT_EQ(rest->bytes, "aa");
  // Each entry alone is far below its cap; together they pass the budget.
  auto over = cli::read_package_entry(archive, "c.xml");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), "c.xml: package expands to more than 25 bytes");
  // Once spent, the budget stays spent.
  EXPECT_FALSE(cli::read_package_entry(archive, "c.xml").ok());
  EXPECT_FALSE(cli::read_package_entry_head(archive, "a.xml", 1).ok());
  // A fresh archive over the same bytes starts a new budget.
  PackageArchive again = open_ok(zip, {.entry_bytes = 64, .total_bytes = 25});
  EXPECT_TRUE(cli::read_package_entry(again, "a.xml").ok());
}

TEST(CheckPackageParts, EntryListStopsAtItsCap) {
  cli_test::PackageFiles files;
  for (size_t i = 0; i < cli::kMaxPackageEntries + 2; ++i) files.emplace_back("p" + std::to_string(i), "");
  const std::string zip = make_zip(files);
  PackageArchive archive = open_ok(zip);
  const cli::PackageEntries entries = cli::list_package_entries(archive);
  ASSERT_EQ(entries.size(), cli::kMaxPackageEntries);
  EXPECT_EQ(entries.back(), "p" + std::to_string(cli::kMaxPackageEntries - 1));
  EXPECT_EQ(cli::find_part(entries, "p" + std::to_string(cli::kMaxPackageEntries)), std::nullopt);
}

}  // namespace
