#include "xlsx/feature_bags.h"

#include <gtest/gtest.h>

#include "xlsx/xml/xml_reader.h"

namespace {

std::vector<bool> table_of(const std::string& mapped_ids, const std::string& extra_bags = "") {
  std::string xml =
      "<FeaturePropertyBags count=\"4\">"
      "<bag type=\"Checkbox\"/>"
      "<bag type=\"XFControls\"><bagId k=\"CellControl\">0</bagId></bag>"
      "<bag type=\"XFComplement\"><bagId k=\"XFControls\">1</bagId></bag>" +
      extra_bags + "<bag type=\"XFComplements\"><a k=\"MappedFeaturePropertyBags\">" + mapped_ids +
      "</a></bag></FeaturePropertyBags>";
  auto root = xlsx::parse_xml(xml);
  EXPECT_TRUE(root.ok());
  return xlsx::read_feature_property_bags(*root);
}

TEST(FeatureBags, MappedIdsLeadToCheckboxes) {
  struct Case {
    std::string ids;
    std::vector<bool> want;
  };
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
  auto root = xlsx::parse_xml("<FeaturePropertyBags><bag type=\"Checkbox\"/></FeaturePropertyBags>");
  ASSERT_TRUE(root.ok());
  EXPECT_TRUE(xlsx::read_feature_property_bags(*root).empty());
}

}  // namespace
