/*
 * Exercises the import context over real in-memory packages. package_of writes the given parts
 * with the package writer and opens the resulting archive, and the context takes that package
 * over. read_related_xml then has two layers of result: the outer one stays ok for a missing or
 * damaged part, while the inner optional is empty and a notice lands in the context. The last test
 * needs no package and checks the element lookups on a hand-built tree.
 */
#include "xlsx/import_context.h"

#include <gtest/gtest.h>

#include "xlsx/indexed_palette.h"
#include "xlsx/save_package.h"

namespace import_context_test {

package::Package package_of(std::string& bytes_out, std::vector<std::pair<std::string, std::string>> parts) {
  xlsx::PackageWriter writer;
  for (auto& [name, bytes] : parts) xlsx::add_part(writer, name, std::nullopt, std::move(bytes));
  auto written = package::write_package(std::move(writer));
  EXPECT_TRUE(written.ok());
  // The archive goes into the caller's string, not a local, so its bytes are still there after the
  // opened package is returned.
  bytes_out = std::move(written).value();
  auto opened = package::open_package(bytes_out);
  EXPECT_TRUE(opened.ok());
  return std::move(opened).value();
}

TEST(ImportContext, StartsWithDefaults) {
  std::string bytes;
  xlsx::ImportContext context(package_of(bytes, {{"a.xml", "<a/>"}}));
  auto palette = xlsx::default_indexed_palette();
  EXPECT_EQ(context.palette, std::vector<uint32_t>(palette.begin(), palette.end()));
  EXPECT_EQ(context.styles.styles.size(), model::style_table_default().styles.size());
  EXPECT_EQ(context.next_table_id, 1u);
  EXPECT_FALSE(context.date1904);
  EXPECT_TRUE(context.shared_strings.empty());
  EXPECT_EQ(context.notices.size(), 0u);
}

TEST(ImportContext, ReadRelatedXmlReportsMissingAndDamagedParts) {
  // Declared before the context, so it is destroyed after the package that was opened from it.
  std::string bytes;
  xlsx::ImportContext context(
      package_of(bytes, {{"xl/good.xml", "<root><x>1</x></root>"}, {"xl/bad.xml", "<root><x"}}));

  auto good = xlsx::read_related_xml(context, "xl/good.xml");
  ASSERT_TRUE(good.ok());
  ASSERT_TRUE(good->has_value());
  EXPECT_EQ((*good)->name, "root");

  auto missing = xlsx::read_related_xml(context, "xl/none.xml");
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->has_value());

  auto bad = xlsx::read_related_xml(context, "xl/bad.xml");
  ASSERT_TRUE(bad.ok());
  EXPECT_FALSE(bad->has_value());

  const auto& texts = context.notices.texts();
  // Two notices for three reads: the good part adds none.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "missing part xl/none.xml");
  // rfind with position 0 can match at the start alone, so this checks the prefix and leaves the
  // parser's own wording open.
  EXPECT_EQ(texts[1].rfind("skipped xl/bad.xml: ", 0), 0u) << texts[1];
}

TEST(ImportContext, ChildTextAndCollectChildrenTakeFirstAndAllInOrder) {
  package::XmlElement root{"r", {}, {{"a", {}, {}, "one"}, {"b", {}, {}, "two"}, {"a", {}, {}, "three"}}, ""};
  EXPECT_EQ(xlsx::child_text(root.children, "a"), "one");
  EXPECT_EQ(xlsx::child_text(root.children, "c"), "");
  auto as = xlsx::collect_children_named(root, "a");
  ASSERT_EQ(as.size(), 2u);
  EXPECT_EQ(as[0].text, "one");
  EXPECT_EQ(as[1].text, "three");
}

}  // namespace import_context_test
