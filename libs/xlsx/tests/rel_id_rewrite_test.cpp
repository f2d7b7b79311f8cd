#include "xlsx/rel_id_rewrite.h"

#include <gtest/gtest.h>

namespace rel_id_rewrite_test {

const std::string kR = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

TEST(RelIdRewrite, OnlyAttributesOfRelationshipPrefixesChange) {
  const xlsx::RelIdMap ids = {{"rId3", "rId1"}, {"a&b", "x\"y"}};
  struct Case {
    std::string in, out;
  } cases[] = {
      {"<c " + kR + " r:id=\"rId3\" id=\"rId3\"/>", "<c " + kR + " r:id=\"rId1\" id=\"rId3\"/>"},
      // The prefix stays known for later elements; text, comments and end tags pass unchanged.
      {"<a " + kR + "><!-- r --><b r:id='rId3'>t&amp;</b></a>",
       "<a " + kR + "><!-- r --><b r:id=\"rId1\">t&amp;</b></a>"},
      // Values are read with their references resolved and written escaped.
      {"<a " + kR + " r:id=\"a&amp;b\"/>", "<a " + kR + " r:id=\"x&quot;y\"/>"},
      // The Strict namespace binds a prefix too; other namespaces do not.
      {"<a xmlns:s=\"http://purl.oclc.org/ooxml/officeDocument/relationships\" xmlns:q=\"urn:q\" "
       "s:id=\"rId3\" "
       "q:id=\"rId3\"/>",
       "<a xmlns:s=\"http://purl.oclc.org/ooxml/officeDocument/relationships\" xmlns:q=\"urn:q\" "
       "s:id=\"rId1\" "
       "q:id=\"rId3\"/>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xlsx::rewrite_rel_ids(c.in, ids), std::optional<std::string>(c.out)) << c.in;
}

TEST(RelIdRewrite, UnknownIdsAndDamagedFragmentsFail) {
  const xlsx::RelIdMap ids = {{"rId3", "rId1"}};
  EXPECT_FALSE(xlsx::rewrite_rel_ids("<a " + kR + " r:id=\"rId4\"/>", ids));
  EXPECT_FALSE(xlsx::rewrite_rel_ids("<a " + kR + " r:id=\"rId3\"", ids));
  std::string deep = "<a " + kR + ">";
  for (int i = 0; i < 256; ++i) deep += "<b>";
  EXPECT_FALSE(xlsx::rewrite_rel_ids(deep, ids));  // 257 open elements
  deep.erase(deep.size() - 3);
  EXPECT_TRUE(xlsx::rewrite_rel_ids(deep, ids));
}

TEST(RelIdRewrite, CollectGivesEveryReferenceInOrder) {
  auto ids = xlsx::collect_rel_ids("<a " + kR + "><b r:id=\"rId2\"/><c r:embed=\"rId1\" r:id=\"rId2\"/></a>");
  ASSERT_TRUE(ids);
  EXPECT_EQ(*ids, (std::vector<std::string>{"rId2", "rId1", "rId2"}));
}

}  // namespace rel_id_rewrite_test
