/*
 * Checks how relationship lists are numbered and rendered to XML, and how parts are packed into a
 * zip archive. The list tests add entries and then look at the stored fields or at the whole
 * rendered text. The zip tests add parts to a writer, finish it, and read the bytes back through
 * the package's own reader. Output has to be identical from run to run, so fixed times and exact
 * strings are part of what is checked.
 */
#include "package/package_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "package/package.h"
#include "package/zip/zip_reader.h"

namespace package_writer_test {

TEST(PackageWriter, RelationshipIdsAndTypes) {
  package::RelationshipList list;
  // Ids follow the order of adding, and the add functions share one sequence: the six calls here
  // give rId1 to rId6 whichever function is used.
  EXPECT_EQ(package::add_relationship(list, "styles", "styles.xml"), "rId1");
  EXPECT_EQ(package::add_relationship(list, "vbaProject", "vbaProject.bin"), "rId2");
  EXPECT_EQ(package::add_relationship(list, "core-properties", "docProps/core.xml"), "rId3");
  // The caller passes no mode for this hyperlink, yet the entry ends up external.
  EXPECT_EQ(package::add_worksheet_relationship(list, "hyperlink", "https://a.example/?x=1&y=2"), "rId4");
  EXPECT_EQ(
      package::add_relationship_uri(list, "http://schemas.microsoft.com/office/2017/10/relationships/person",
                                    "persons/person.xml"),
      "rId5");
  EXPECT_EQ(package::add_relationship_with_mode(list, "urn:a&b", "x.bin", true), "rId6");
  ASSERT_EQ(list.entries.size(), 6u);
  EXPECT_EQ(list.entries[0].type_uri,
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles");
  // The short type name selects the namespace: vbaProject gets a Microsoft one and core-properties
  // the package metadata one, while styles gets the common office one.
  EXPECT_EQ(list.entries[1].type_uri, "http://schemas.microsoft.com/office/2006/relationships/vbaProject");
  EXPECT_EQ(list.entries[2].type_uri,
            "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties");
  EXPECT_EQ(list.entries[3].type_uri,
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink");
  EXPECT_TRUE(list.entries[3].external);
  // The type is escaped when it is added, so the list already holds text fit for an attribute.
  EXPECT_EQ(list.entries[5].type_uri, "urn:a&amp;b");
  EXPECT_TRUE(list.entries[5].external);
  // A type given whole is escaped like one given with a mode, so the written
  // attribute stays well-formed.
  package::add_relationship_uri(list, "urn:c&\"d", "y.xml");
  EXPECT_EQ(list.entries[6].type_uri, "urn:c&amp;&quot;d");
  // Rendering writes the stored type as it is. Escaping it a second time would turn the ampersand
  // into &amp;amp; and this search would fail.
  EXPECT_NE(package::relationships_xml(list).find("Type=\"urn:c&amp;&quot;d\""), std::string::npos);
}

TEST(PackageWriter, RelationshipsXml) {
  package::RelationshipList list;
  // An empty list still gives a complete document, with separate start and end tags.
  EXPECT_EQ(package::relationships_xml(list),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>");
  package::add_relationship(list, "worksheet", "worksheets/a&b.xml");
  package::add_worksheet_relationship(list, "hyperlink", "https://x.example/\"q\"");
  // The whole text is compared, so attribute order counts too. TargetMode appears on the external
  // entry and is left out of the internal one.
  EXPECT_EQ(
      package::relationships_xml(list),
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "worksheet\" Target=\"worksheets/a&amp;b.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "hyperlink\" Target=\"https://x.example/&quot;q&quot;\" TargetMode=\"External\"/>"
      "</Relationships>");
}

TEST(ZipWriter, EntriesAreDeflatedWithFixedTimesAndReadBack) {
  std::mt19937 rng(3);
  std::vector<std::pair<std::string, std::string>> parts;
  for (int i = 0; i < 40; ++i) {
    // Sizes run from 0 to 199,999 bytes. The seven-character alphabet compresses well and includes
    // markup characters and a newline.
    std::string data(size_t(rng() % 200000), '\0');
    for (char& c : data) c = char("abc <>\n"[rng() % 7]);
    parts.emplace_back("part" + std::to_string(i) + ".xml", data);
  }
  // The literal is split because d is a hex digit: written in one piece, the compiler would read
  // it as part of the \xA9 escape.
  parts.emplace_back(
      "xl/m\xC3\xA9"
      "dia/\xE2\x82\xAC.bin",
      "euro");
  parts.emplace_back("empty", "");
  // Each call starts with a new writer, so comparing two results shows that nothing such as the
  // current time leaks into the bytes.
  auto write = [&] {
    package::ZipWriter zip;
    for (const auto& [name, data] : parts) EXPECT_TRUE(package::zip_add_entry(zip, name, data).ok());
    auto bytes = package::zip_finish(zip);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? *bytes : std::string();
  };
  std::string first = write();
  EXPECT_EQ(first, write());  // the same parts give the same bytes
  auto zip = package::ZipReader::open(first, 1000);
  ASSERT_TRUE(zip.ok()) << zip.error().text;
  ASSERT_EQ(zip->entries().size(), parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto& e = zip->entries()[i];
    EXPECT_EQ(e.name, parts[i].first);
    // Method 8 is deflate. It holds for the empty part and the four-byte one too, so small parts
    // don't fall back to being stored.
    EXPECT_EQ(e.method, 8);
    auto data = zip->read(i, 1 << 20);
    ASSERT_TRUE(data.ok()) << e.name;
    EXPECT_EQ(*data, parts[i].second);
  }
  // Local header of the first entry: version 20, no flags, deflate, 00:00 on 1980-01-01.
  const auto* b = reinterpret_cast<const unsigned char*>(first.data());
  // Zip fields are little-endian, so each pair of bytes is joined with the low byte first.
  EXPECT_EQ(b[4] | (b[5] << 8), 20);
  EXPECT_EQ(b[6] | (b[7] << 8), 0);
  EXPECT_EQ(b[8] | (b[9] << 8), 8);
  EXPECT_EQ(b[10] | (b[11] << 8), 0);
  // A DOS date packs years since 1980 from bit 9, the month from bit 5 and the day below: 0, 1 and
  // 1 give 32 + 1 = 0x21.
  EXPECT_EQ(b[12] | (b[13] << 8), 0x21);
  // A non-ASCII name carries the UTF-8 flag.
  EXPECT_EQ(zip->entries()[40].flags & 0x0800, 0x0800);
}

TEST(ZipWriter, ManyEntriesUseTheLargeDirectoryRecord) {
  package::ZipWriter zip;
  // 70,000 entries don't fit the 16-bit count of the classic end record, so the larger ZIP64
  // record is needed.
  for (int i = 0; i < 70000; ++i) ASSERT_TRUE(zip.add_entry("e" + std::to_string(i), "").ok());
  auto bytes = zip.finish();
  ASSERT_TRUE(bytes.ok());
  auto p = package::open_package(*bytes);
  ASSERT_TRUE(p.ok()) << p.error().text;
  EXPECT_EQ(p->entries().size(), 70000u);
  // Finding the last name shows that the directory was read through to its end.
  EXPECT_TRUE(package::has_part(*p, "e69999"));
}

}  // namespace package_writer_test
