/*
 * Checks how checkbox cell formats are recognised through two index lookups. The property bag part
 * is reduced to a vector of bools, one per mapped id, by following links from complement to
 * controls to checkbox. A format's extension then holds an index into that vector, so the table
 * must be read before a format can be judged. The tests cover each lookup alone, then both
 * together on the XML that the library itself writes.
 */
#include "xlsx/feature_bags.h"

#include <gtest/gtest.h>

#include "package/xml/xml_reader.h"

namespace feature_bags_test {

// Links between bags are zero-based positions in document order: 0 is the checkbox, 1 the
// controls, 2 the complement. Bags in extra_bags therefore start at 3, and the mapping bag comes
// last so that it never shifts them.
std::vector<bool> table_of(const std::string& mapped_ids, const std::string& extra_bags = "") {
  std::string xml =
      "<FeaturePropertyBags count=\"4\">"
      "<bag type=\"Checkbox\"/>"
      "<bag type=\"XFControls\"><bagId k=\"CellControl\">0</bagId></bag>"
      "<bag type=\"XFComplement\"><bagId k=\"XFControls\">1</bagId></bag>" +
      extra_bags + "<bag type=\"XFComplements\"><a k=\"MappedFeaturePropertyBags\">" + mapped_ids +
      "</a></bag></FeaturePropertyBags>";
  auto root = package::parse_xml(xml);
  EXPECT_TRUE(root.ok());
  return xlsx::read_feature_property_bags(*root);
}

TEST(FeatureBags, MappedIdsLeadToCheckboxes) {
  struct Case {
    std::string ids;
    std::vector<bool> want;
  };
  // An id that cannot be used still takes a slot, so later indexes stay aligned: ids 1, 2, 9 give
  // false, true, false. 4294967298 is 2^32 + 2 and would pass as bag 2 if cut to 32 bits.
  const Case cases[] = {
      {"<bagId>2</bagId>", {true}},
      {"<bagId> +2 </bagId>", {true}},
      {"<bagId>-2</bagId><bagId>2a</bagId><bagId>4294967298</bagId>", {false, false, false}},
      {"<bagId>1</bagId><bagId>2</bagId><bagId>9</bagId>", {false, true, false}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(table_of(c.ids), c.want) << c.ids;
}

TEST(FeatureBags, ABrokenLinkFailsOnlyItsEntry) {
  // Bag 3 is a complement whose controls link names the checkbox bag itself.
  std::string extra = "<bag type=\"XFComplement\"><bagId k=\"XFControls\">0</bagId></bag>";
  EXPECT_EQ(table_of("<bagId>3</bagId><bagId>2</bagId>", extra), (std::vector<bool>{false, true}));
}

TEST(FeatureBags, WithoutTheMappingTheTableIsEmpty) {
  auto root = package::parse_xml("<FeaturePropertyBags><bag type=\"Checkbox\"/></FeaturePropertyBags>");
  ASSERT_TRUE(root.ok());
  EXPECT_TRUE(xlsx::read_feature_property_bags(*root).empty());
}

}  // namespace feature_bags_test

namespace feature_bags_test {

TEST(FeatureBags, WrittenPartAndFormatExtensionReadBackAsACheckbox) {
  const std::string_view written = xlsx::feature_property_bags_xml();
  // The declaration is 55 characters plus its newline, hence 56.
  EXPECT_EQ(written.substr(0, 56), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
  auto root = package::parse_xml(std::string(written));
  ASSERT_TRUE(root.ok());
  const std::vector<bool> table = xlsx::read_feature_property_bags(*root);
  EXPECT_EQ(table, std::vector<bool>{true});

  auto xf = package::parse_xml("<xf numFmtId=\"0\">" + std::string(xlsx::checkbox_xf_ext_xml()) + "</xf>");
  ASSERT_TRUE(xf.ok());
  EXPECT_TRUE(xlsx::xf_has_checkbox_complement(*xf, table));
  // An index past the end of the table means no checkbox, as does an entry that is false.
  EXPECT_FALSE(xlsx::xf_has_checkbox_complement(*xf, {}));
  EXPECT_FALSE(xlsx::xf_has_checkbox_complement(*xf, {false}));
}

TEST(FeatureBags, FormatExtensionLookup) {
  struct Case {
    std::string ext_list;
    bool want;
  };
  const std::string complement = "<xfComplement i=\"1\"/>";
  // The table passed below has one entry, so index 1 is out of range, while the uri matches in
  // either letter case.
  const Case cases[] = {
      {"<ext uri=\"{c7286773-470a-42a8-94c5-96b5cb345126}\"><xfComplement i=\"0\"/></ext>", true},
      {"<ext uri=\"{C7286773-470A-42A8-94C5-96B5CB345126}\"><xfComplement i=\"1\"/></ext>", false},
      {"<ext uri=\"{OTHER}\"><xfComplement i=\"0\"/></ext>", false},
      // A first extension that gives no answer does not hide a later one.
      {"<ext uri=\"{C7286773-470A-42A8-94C5-96B5CB345126}\"><xfComplement i=\"x\"/></ext>"
       "<ext uri=\"{C7286773-470A-42A8-94C5-96B5CB345126}\"><xfComplement i=\"0\"/></ext>",
       true},
  };
  for (const Case& c : cases) {
    auto xf = package::parse_xml("<xf><extLst>" + c.ext_list + "</extLst></xf>");
    ASSERT_TRUE(xf.ok());
    EXPECT_EQ(xlsx::xf_has_checkbox_complement(*xf, {true}), c.want) << c.ext_list;
  }
}

}  // namespace feature_bags_test
