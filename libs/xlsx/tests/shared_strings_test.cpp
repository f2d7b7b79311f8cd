/*
 * Checks the shared string list at two levels: the parser on bare XML text, and the import step
 * that reaches the part through the workbook's relationships. For odd and damaged input, a second
 * reading built on the element-tree reader serves as the reference. The import tests build a
 * package in memory, open it, read its relationships and then look at the strings and notices left
 * in the context.
 */
#include "xlsx/shared_strings.h"

#include <gtest/gtest.h>

#include "package/package.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "workbook_fixture.h"
#include "xlsx/import_context.h"

namespace shared_strings_test {

std::vector<std::string> texts_of(const std::vector<core::SharedText>& list) {
  std::vector<std::string> out;
  for (const auto& t : list) out.push_back(t.str());
  return out;
}

std::string sst(const std::string& items) {
  return std::string("<sst xmlns=\"") + xlsx_test::kMainNs + "\">" + items + "</sst>";
}

// A part that breaks off inside the fourth item's tag.
const std::string kCutAfterThird = "<sst><si><t>a</t></si><si><t>b</t></si><si><t>c</t></si><si><t";

// An item with an empty text element and an item with no children both give an empty string, not a
// gap. Cells refer to strings by index, so losing one entry would shift the strings after it.
TEST(SharedStrings, ItemsBecomePlainTexts) {
  struct Case {
    const char* name;
    std::string part;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"no items", sst(""), {}},
      {"plain and empty", sst("<si><t>one</t></si><si><t/></si><si/>"), {"one", "", ""}},
      {"runs joined, phonetic ignored",
       sst("<si><t>A</t><r><rPr><b/></rPr><t>B</t></r><rPh sb=\"0\" eb=\"1\"><t>C</t></rPh></si>"),
       {"AB"}},
      {"escape decoded", sst("<si><t>_x000D_</t></si>"), {"\r"}},
      {"spaces kept", sst("<si><t xml:space=\"preserve\">  x  </t></si>"), {"  x  "}},
      {"root name not tested", "<other><si><t>z</t></si></other>", {"z"}},
      {"items of the pre-release form",
       "<sst xmlns=\"http://schemas.microsoft.com/office/excel/2006/2\"><sstItem><t>Lorem</t></sstItem>"
       "<sstItem><t>ipsum</t></sstItem></sst>",
       {"Lorem", "ipsum"}},
  };
  for (const Case& c : cases) {
    std::vector<core::SharedText> list;
    EXPECT_TRUE(xlsx::parse_shared_strings(c.part, list).ok()) << c.name;
    EXPECT_EQ(texts_of(list), c.want) << c.name;
  }
}

// The status and the list are separate results: the parse fails, yet the three finished items stay
// and the fourth, which was only opened, adds nothing.
TEST(SharedStrings, DamageKeepsTheItemsBeforeIt) {
  std::vector<core::SharedText> list;
  auto st = xlsx::parse_shared_strings(kCutAfterThird, list);
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(texts_of(list), (std::vector<std::string>{"a", "b", "c"}));
}

// The items as the element-tree reader gives them, one "si" at a time.
package::XlsxStatus tree_items(std::string_view part, std::vector<core::SharedText>& list) {
  // The callback appends while the parse is still running, so list already holds the finished
  // items when an error is returned.
  auto parsed =
      package::parse_xml_dom(part, {"si"}, [&list](package::XmlElement&& item) -> package::XlsxStatus {
        list.emplace_back(package::rich_text_plain(item));
        return {};
      });
  if (!parsed.ok()) return std::move(parsed).error();
  return {};
}

// The token walk must agree with the tree reader item for item, and fail
// where it fails, on well-formed and damaged parts alike.
TEST(SharedStrings, TokenWalkAgreesWithTheTreeReader) {
  const std::string parts[] = {
      sst("<si><t>a</t><t>b</t></si><si><r><t>c</t></r><r><rPr/><t>d</t><t>e</t></r></si>"),
      sst("<si><t>x<b>inner</b>y</t></si>"),
      sst("<si><t>1</t><si><t>nested</t></si><t>2</t></si>"),
      sst("<si><other><t>hidden</t><r><t>hidden</t></r></other><r><r><t>deep</t></r></r><t>shown</t></si>"),
      sst("<si><t><![CDATA[<raw> & text]]></t></si><si><rPh><t><![CDATA[no]]></t></rPh></si>"),
      sst("<si><t>&lt;&amp;&#x41;&#66;&unknown; &amp</t></si>"),
      sst("<si><t>line\r\nend\rx</t></si>"),
      sst("<x:si xmlns:x=\"urn:x\"><x:t>prefixed</x:t></x:si>"),
      "<si><t>root item</t><si><t>child item</t></si></si>",
      "<sst/><si><t>second root</t><si><t>inside second</t></si></si>",
      "<sst><si><t>open at the end",
      "<sst><si><t>a</wrong></sst><si><t>b</t></si>",
      sst("<si><t>_x0041__x005F_x0042_</t></si>"),
      sst("<si><t>bad \xFF byte</t></si>"),
      sst("<si><t>ok</t></si>") + "\xFF",
      "<sst><si><t>a</t></si><!-- x --><?pi?><si/></sst>",
      "",
      "   ",
      "<sst><si><t>1</t></si><si><t",
      "<sst><si><t a=\"1</t></si>",
  };
  for (const std::string& part : parts) {
    std::vector<core::SharedText> walked, built;
    auto a = xlsx::parse_shared_strings(part, walked);
    auto b = tree_items(part, built);
    EXPECT_EQ(texts_of(walked), texts_of(built)) << part;
    // This must be fatal, because the next step reads the error of both results on the strength of
    // a alone having failed.
    ASSERT_EQ(a.ok(), b.ok()) << part;
    if (!a.ok()) {
      EXPECT_EQ(a.error(), b.error()) << part;
    }
  }
  // Three hundred nested open elements follow one finished item. Both readers must stop with the
  // same error, and that item must survive.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<a>";
  std::vector<core::SharedText> walked, built;
  auto a = xlsx::parse_shared_strings("<sst><si><t>kept</t></si>" + deep, walked);
  auto b = tree_items("<sst><si><t>kept</t></si>" + deep, built);
  ASSERT_FALSE(a.ok());
  EXPECT_EQ(a.error(), b.error());
  EXPECT_EQ(texts_of(walked), (std::vector<std::string>{"kept"}));
}

// bytes is declared before context and so is destroyed after it, which matters because the
// context's package was opened on that string. For the same reason read_with fills an existing
// object in place.
struct Imported {
  std::string bytes;
  std::optional<xlsx::ImportContext> context;
  package::XlsxStatus status;
};

// Fatal assertions need a function returning void, hence the out parameter. They leave this
// function but not the calling test, and status then keeps its initial value.
void read_with(Imported& out, const xlsx_test::PackageSpec& spec) {
  out.bytes = spec.zip();
  auto package = package::open_package(out.bytes);
  ASSERT_TRUE(package.ok());
  out.context.emplace(std::move(package).value());
  auto rels = package::read_relationships(out.context->package, "xl/workbook.xml");
  ASSERT_TRUE(rels.ok());
  out.status = xlsx::read_shared_strings(*out.context, *rels);
}

// Sets the relationship but adds no part, so used alone it describes a package whose strings are
// missing. The target is relative to the workbook's folder and resolves to xl/sharedStrings.xml.
xlsx_test::PackageSpec with_strings_rel() {
  xlsx_test::PackageSpec spec;
  spec.set("xl/_rels/workbook.xml.rels",
           xlsx_test::rels_xml({{"rId1", "sharedStrings", "sharedStrings.xml"}}));
  return spec;
}

TEST(SharedStrings, ReadThroughTheWorkbookRelationship) {
  Imported in;
  read_with(in, with_strings_rel().set("xl/sharedStrings.xml", sst("<si><t>x</t></si><si><t>y</t></si>")));
  ASSERT_TRUE(in.status.ok());
  EXPECT_EQ(texts_of(in.context->shared_strings), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(in.context->notices.size(), 0u);
}

// The part is present under its usual name, but without a relationship it is not looked for, and
// that is no cause for a notice.
TEST(SharedStrings, NoRelationshipMeansNoStringsAndNoNotice) {
  Imported in;
  read_with(in, xlsx_test::PackageSpec().set("xl/sharedStrings.xml", sst("<si><t>x</t></si>")));
  ASSERT_TRUE(in.status.ok());
  EXPECT_TRUE(in.context->shared_strings.empty());
  EXPECT_EQ(in.context->notices.size(), 0u);
}

TEST(SharedStrings, MissingPartGivesANotice) {
  Imported in;
  read_with(in, with_strings_rel());
  ASSERT_TRUE(in.status.ok());
  EXPECT_TRUE(in.context->shared_strings.empty());
  EXPECT_EQ(in.context->notices.texts(), (std::vector<std::string>{"missing part xl/sharedStrings.xml"}));
}

// The parser's error becomes a notice here and the import goes on. The middle of the notice is
// left open, so the test does not depend on the wording of the error.
TEST(SharedStrings, DamagedPartKeepsItsLeadingItemsWithANotice) {
  Imported in;
  read_with(in, with_strings_rel().set("xl/sharedStrings.xml", kCutAfterThird));
  ASSERT_TRUE(in.status.ok());
  EXPECT_EQ(in.context->shared_strings.size(), 3u);
  ASSERT_EQ(in.context->notices.size(), 1u);
  const std::string& notice = in.context->notices.texts()[0];
  EXPECT_TRUE(notice.starts_with("shared strings are damaged (")) << notice;
  EXPECT_TRUE(notice.ends_with("); kept 3 strings")) << notice;
}

TEST(SharedStrings, AnOversizedPartEndsTheImport) {
  std::string bytes = with_strings_rel().set("xl/sharedStrings.xml", sst(std::string(4096, ' '))).zip();
  package::PackageLimits limits;
  // The part holds over 4096 bytes against a limit of 1024. Opening the package still succeeds;
  // the limit takes effect when the strings are read, and unlike damage it comes back as an error.
  limits.max_part_bytes = 1024;
  auto package = package::open_package_with_limits(bytes, limits);
  ASSERT_TRUE(package.ok());
  xlsx::ImportContext context(std::move(package).value());
  auto rels = package::read_relationships(context.package, "xl/workbook.xml");
  ASSERT_TRUE(rels.ok());
  auto st = xlsx::read_shared_strings(context, *rels);
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(st.error().is_too_large());
}

}  // namespace shared_strings_test
