/*
 * Checks the lookup of package relationships by id and by type against one shared table. The id
 * lookups return copies in the order of the requested ids, or nothing if one id cannot be
 * resolved; the type lookups return pointers into the table.
 */
#include "xlsx/relationship_collectors.h"

#include <gtest/gtest.h>

namespace relationship_collectors_test {

using package::Relationship;

// The order matters: rId2 appears twice and the first entry is the one found, and tests below
// refer to entries 5 and 6 by index. Two types differ from the usual spelling only in case.
const std::vector<Relationship> kRels = {
    {"rId1", "worksheet", "xl/worksheets/sheet1.xml", false},
    {"rId2", "externalLink", "xl/externalLinks/externalLink1.xml", false},
    {"rId3", "oleObject", "xl/embeddings/a.bin", false},
    {"rId2", "externalLink", "xl/externalLinks/second.xml", false},
    {"rId4", "EXTERNALLINK", "xl/externalLinks/externalLink2.xml", false},
    {"rId5", "officeDocument", "xl/workbook.bin", false},
    {"rId6", "sharedStrings", "xl/sharedStrings.bin", false},
    {"rId7", "officedocument", "xl/other.bin", false},
};

// The list must hold a value, so callers assert that first.
std::vector<std::string> targets(const std::optional<std::vector<Relationship>>& list) {
  std::vector<std::string> out;
  for (const Relationship& r : *list) out.push_back(r.target);
  return out;
}

TEST(ResolveRelationshipIds, InIdOrderOrNotAtAll) {
  auto found = xlsx::resolve_relationship_ids(kRels, {"rId3", "rId2", "rId1"});
  ASSERT_TRUE(found);
  EXPECT_EQ(targets(found),
            (std::vector<std::string>{"xl/embeddings/a.bin", "xl/externalLinks/externalLink1.xml",
                                      "xl/worksheets/sheet1.xml"}));
  EXPECT_FALSE(xlsx::resolve_relationship_ids(kRels, {"rId1", "rId99"}));
  auto none = xlsx::resolve_relationship_ids(kRels, {});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(ResolveExternalLinkIds, OnlyExternalLinkTypes) {
  // rId4 has the type "EXTERNALLINK", so case is ignored here, unlike in the type lookups below.
  auto found = xlsx::resolve_external_link_ids(kRels, {"rId4", "rId2"});
  ASSERT_TRUE(found);
  EXPECT_EQ(targets(found), (std::vector<std::string>{"xl/externalLinks/externalLink2.xml",
                                                      "xl/externalLinks/externalLink1.xml"}));
  EXPECT_FALSE(xlsx::resolve_external_link_ids(kRels, {"rId3"}));
  EXPECT_FALSE(xlsx::resolve_external_link_ids(kRels, {"rId2", "rId1"}));
}

TEST(RelationshipsOfType, ExactTypeOnly) {
  auto office = xlsx::office_document_relationships(kRels);
  ASSERT_EQ(office.size(), 1u);
  // Addresses are compared, so the result must point into kRels itself; entry 7, "officedocument",
  // is left out for its case.
  EXPECT_EQ(office[0], &kRels[5]);
  auto strings = xlsx::shared_strings_relationships(kRels);
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0], &kRels[6]);
}

}  // namespace relationship_collectors_test
