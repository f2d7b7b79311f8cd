/*
 * Feeds small XML fragments to the collector functions and compares the names, numbers, ids and
 * texts that come back. Apart from the VML scan, which reads raw text, the tests build their input
 * with parse and usually pass on root.children, so the wrapper element's own name plays no part.
 * Results are compared as whole vectors, so order, repeats and skipped entries all count.
 */
#include "xlsx/element_collectors.h"

#include <gtest/gtest.h>

#include "package/xml/xml_reader.h"

namespace element_collectors_test {

package::XmlElement parse(const std::string& xml) {
  auto root = package::parse_xml(xml);
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. A bad fragment
  // is reported here, and the empty element below lets the caller carry on without reading a
  // failed result.
  EXPECT_TRUE(root) << xml;
  return root ? std::move(root).value() : package::XmlElement{};
}

// "x" is a zero-based index into this list, so x="3" is the first value out of range.
const std::vector<std::string> kShared = {"North", "South", "East"};

// An "h" of "1", "true" or "on" hides an item, while "0" and unreadable text such as "junk" leave
// it visible. Visibility ignores "sd", and an index used twice gives its name twice, as South
// shows.
TEST(PivotItems, VisibleAndCollapsedSelections) {
  struct {
    const char* items;
    std::vector<std::string> visible;
    std::vector<std::string> collapsed;
  } cases[] = {
      {"<item x=\"0\"/><item x=\"1\" h=\"0\"/><item x=\"2\" h=\"on\"/>", {"North", "South"}, {}},
      {"<item x=\"0\" h=\"true\"/><item x=\"1\" h=\"1\"/><item x=\"2\" h=\"junk\"/>", {"East"}, {}},
      // Missing, non-numeric and out-of-range "x" never yield a name.
      {"<item/><item x=\"abc\"/><item x=\"3\"/><item x=\" +1 \"/>", {"South"}, {}},
      // Only a false "sd" is collapsed; no "sd" is not.
      {"<item x=\"0\" sd=\"0\"/><item x=\"1\"/><item x=\"2\" sd=\"off\"/><item x=\"1\" sd=\"1\"/>",
       {"North", "South", "East", "South"},
       {"North", "East"}},
      // Other element names are not items; data items (t="data") count like any other.
      {"<pivotItem x=\"0\"/><item t=\"default\"/><item x=\"2\" t=\"data\"/>", {"East"}, {}},
  };
  for (const auto& c : cases) {
    auto root = parse(std::string("<items>") + c.items + "</items>");
    EXPECT_EQ(xlsx::visible_item_names(root.children, kShared), c.visible) << c.items;
    EXPECT_EQ(xlsx::collapsed_item_names(root.children, kShared), c.collapsed) << c.items;
  }
}

// Negative indices are kept, and spaces and a plus sign are accepted, so " +7 " gives 7. Missing
// or non-numeric values are dropped without leaving a gap. The last value does not fit in 32 bits,
// which is why the result holds int64_t.
TEST(PivotFieldIndices, KeepsValuesFieldAndSkipsBadNumbers) {
  auto root = parse(
      "<rowFields><field x=\"2\"/><field x=\"-2\"/><field x=\"abc\"/><field/><field x=\" +7 \"/>"
      "<field x=\"99999999999\"/></rowFields>");
  EXPECT_EQ(xlsx::pivot_field_indices(root.children), (std::vector<int64_t>{2, -2, 7, 99999999999}));
}

// Ids stay text exactly as written: " 20 " keeps its spaces, unlike the numeric indices above. The
// "c:" prefix does not stop a match, and an axId without "val" adds nothing.
TEST(AxisIds, OnlyAxisIdChildrenWithVal) {
  auto root =
      parse("<barChart><axId val=\"10\"/><axId/><grouping val=\"x\"/><c:axId val=\" 20 \"/></barChart>");
  EXPECT_EQ(xlsx::axis_ids(root.children), (std::vector<std::string>{"10", " 20 "}));
}

TEST(ParagraphTexts, JoinsRunTexts) {
  auto root = parse(
      "<txBody><bodyPr/><a:p><a:r><a:t>Hello </a:t></a:r><a:r><a:rPr "
      "b=\"1\"/><a:t>world</a:t><a:t>x</a:t></a:r>"
      "</a:p><a:p/><a:p><a:fld><a:t>no</a:t></a:fld><a:r/><a:r><a:t>A&amp;B</a:t></a:r></a:p></txBody>");
  // A paragraph without runs still gives an empty string, so the results line up with the
  // paragraphs. Only the first text of a run is taken, which drops "x", and text inside a fld
  // element is left out.
  EXPECT_EQ(xlsx::paragraph_texts(root.children, "p"), (std::vector<std::string>{"Hello world", "", "A&B"}));
  // The search passes over the first run, which has no rPr, and returns the second run's. The
  // pointer leads into root's tree, so root must outlive it.
  const package::XmlElement* props = xlsx::first_run_properties(root.children, "p");
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(package::attr(*props, "b"), "1");
  EXPECT_EQ(xlsx::first_run_properties(parse("<t><p><r><t>a</t></r></p></t>").children, "p"), nullptr);
}

// Ids come back in document order, not sorted, so rId3 precedes rId1.
TEST(ExternalReferenceIds, NeedsTheRelationshipId) {
  auto root = parse(
      "<externalReferences><externalReference r:id=\"rId3\"/><externalReference/>"
      "<other r:id=\"rId9\"/><externalReference r:id=\"rId1\"/></externalReferences>");
  EXPECT_EQ(xlsx::external_reference_ids(root.children), (std::vector<std::string>{"rId3", "rId1"}));
}

// An empty list element is no extra, but a child inside it or an attribute on it is. The attribute
// on rect does not count.
TEST(CustomGeometry, ExtrasBesidesRectAndPaths) {
  struct {
    const char* xml;
    bool extras;
  } cases[] = {
      {"<custGeom/>", false},
      {"<custGeom><avLst/><gdLst/><rect l=\"0\"/><pathLst><path/></pathLst></custGeom>", false},
      {"<custGeom><avLst><gd name=\"a\"/></avLst></custGeom>", true},
      {"<custGeom><ahLst foo=\"1\"/></custGeom>", true},
      {"<custGeom><cxnLst></cxnLst><rect/></custGeom>", false},
  };
  for (const auto& c : cases) EXPECT_EQ(xlsx::custom_geometry_has_extras(parse(c.xml)), c.extras) << c.xml;
}

// With two XFControls entries the first wins, giving 4 and not 5. An unreadable number and an
// absent key both give nullopt.
TEST(BagIdForKey, FirstMatchingKeyDecides) {
  auto bag = parse(
      "<bag type=\"XFComplement\"><bagId k=\"Other\">1</bagId><bagId k=\"XFControls\"> 4 </bagId>"
      "<bagId k=\"XFControls\">5</bagId><bagId k=\"Bad\">x</bagId></bag>");
  EXPECT_EQ(xlsx::bag_id_for_key(bag, "XFControls"), 4u);
  EXPECT_EQ(xlsx::bag_id_for_key(bag, "Other"), 1u);
  EXPECT_EQ(xlsx::bag_id_for_key(bag, "Bad"), std::nullopt);
  EXPECT_EQ(xlsx::bag_id_for_key(bag, "Missing"), std::nullopt);
}

TEST(VmlShapeNumbers, DigitsAfterEachMarker) {
  struct {
    std::string_view text;
    std::vector<uint64_t> want;
  } cases[] = {
      {"<v:shape id=\"_x0000_s1025\"/><v:shape id=\"_x0000_s2049\"/>", {1025, 2049}},
      {"_x0000_s _x0000_sx12 _x0000_s7", {7}},
      {"_x0000_s18446744073709551615 _x0000_s18446744073709551616 _x0000_s3", {18446744073709551615ull, 3}},
      {"no markers here", {}},
      {"_x0000_s_x0000_s42", {42}},
  };
  // A marker without digits right after it is skipped and the scan goes on, even when the next
  // marker follows at once. The largest 64-bit value is kept, and the number one above it is
  // dropped instead of wrapping.
  for (const auto& c : cases) EXPECT_EQ(xlsx::vml_shape_numbers(c.text, "_x0000_s"), c.want) << c.text;
  // An empty marker would match at every position, so it must yield nothing.
  EXPECT_TRUE(xlsx::vml_shape_numbers("abc", "").empty());
}

}  // namespace element_collectors_test
