/*
 * Checks how relative external-link targets are rewritten when a workbook opened from one folder
 * is saved into another. A helper builds a model that keeps one link part, and rebased() runs
 * xlsx::rebase_external_links on it and returns the first target, or a marker when the call gave
 * no copy. The call must leave the given workbook alone and put its changes in the copy, so both
 * are compared. The last test checks path normalisation and segment encoding on their own.
 */
#include "xlsx/link_rebase.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/workbook.h"
#include "xlsx/passthrough.h"

namespace link_rebase_test {

const std::string kLinkPath =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLinkPath";

model::Workbook linked_workbook(const std::string& opened_from, std::vector<std::string> targets) {
  model::Workbook wb = model::new_workbook_model();
  wb.source_path = model::SourceLocation{opened_from, false};
  auto record = std::make_shared<xlsx::Passthrough>();
  xlsx::KeptPart link{"xl/externalLinks/externalLink1.xml",        "t",     {},
                      std::make_shared<const std::string>("<x/>"), nullptr, {}};
  // The targets take the first indexes of rels and the ids rId1 upwards; the two relationships
  // that must stay as they are follow them. With one target those two sit at indexes 1 and 2,
  // which rebased() relies on.
  for (size_t i = 0; i < targets.size(); ++i)
    link.rels.push_back({"rId" + std::to_string(i + 1), kLinkPath, targets[i], true});
  // Neither an internal relationship nor another type is ever rewritten.
  link.rels.push_back({"rId8", kLinkPath, "data\\prices.xlsx", false});
  link.rels.push_back({"rId9", "urn:other/externalLink", "data\\prices.xlsx", true});
  record->parts.push_back(std::move(link));
  wb.passthrough = std::move(record);
  return wb;
}

// Gives the new first target, or "<unchanged>" when no copy came back, so a table row can expect
// either outcome as plain text.
std::string rebased(const std::string& opened_from, const std::string& target, const std::string& folder) {
  model::Workbook wb = linked_workbook(opened_from, {target});
  auto copy = xlsx::rebase_external_links(wb, folder);
  EXPECT_EQ(wb.passthrough->parts[0].rels[0].target, target);  // the document keeps its targets
  // This return has to come before the checks below, which dereference the copy.
  if (!copy) return "<unchanged>";
  EXPECT_EQ(copy->passthrough->parts[0].rels[1].target, "data\\prices.xlsx");
  EXPECT_EQ(copy->passthrough->parts[0].rels[2].target, "data\\prices.xlsx");
  EXPECT_EQ(copy->source_path, wb.source_path);
  return copy->passthrough->parts[0].rels[0].target;
}

// From C:\Work\book.xlsx the target data\prices.xlsx means C:\Work\data\prices.xlsx; seen from
// C:\Out that is one step up, then Work/data. Another drive shares no root, so the full path is
// written with %20 decoded. For c:\work\Out the drive matches despite its case but work and Work
// do not, so the path climbs two levels and comes down through Work again. Three steps up from
// C:\Work leave the drive, so that target stays.
TEST(LinkRebase, RelativeTargetsStillNameTheSameFile) {
  const std::string book = "C:\\Work\\book.xlsx";
  struct Case {
    std::string opened, target, folder, expected;
  } cases[] = {
      {book, "data\\prices.xlsx", "C:\\Work", "<unchanged>"},
      {book, "data\\prices.xlsx", "C:\\Out", "../Work/data/prices.xlsx"},
      {book, "data\\prices.xlsx", "C:\\Work\\Archive", "../data/prices.xlsx"},
      {book, "data\\prices.xlsx", "C:\\Work\\data", "prices.xlsx"},
      {book, "data\\prices.xlsx", "C:\\", "Work/data/prices.xlsx"},
      {book, "data\\prices.xlsx", "D:\\Out", "file:///C:\\Work\\data\\prices.xlsx"},
      {book, "data\\prices.xlsx", "c:\\work\\Out", "../../Work/data/prices.xlsx"},
      {"C:\\My Docs\\book.xlsx", "Price%20List.xlsx", "C:\\Out", "../My%20Docs/Price%20List.xlsx"},
      {"C:\\My Docs\\book.xlsx", "Price%20List.xlsx", "D:\\", "file:///C:\\My Docs\\Price List.xlsx"},
      {book, "..\\..\\..\\far.xlsx", "C:\\Out", "<unchanged>"},
      {"\\\\server\\share\\team\\book.xlsx", "a.xlsx", "\\\\server\\share\\other", "../team/a.xlsx"},
      // A POSIX folder has a root of its own.
      {"/home/ann/work/book.xlsx", "data/prices.xlsx", "/home/ann/out", "../work/data/prices.xlsx"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rebased(c.opened, c.target, c.folder), c.expected) << c.target << " " << c.folder;
}

// An empty target counts as unchangeable too, and since no target changes, no copy is made at all.
TEST(LinkRebase, AbsoluteAndSchemeTargetsAreNeverChanged) {
  for (const char* target : {"C:\\Other\\book.xlsx", "\\\\server\\share\\book.xlsx", "/book.xlsx",
                             "https://example.com/book.xlsx", "file:///C:/book.xlsx", ""}) {
    EXPECT_EQ(rebased("C:\\Work\\book.xlsx", target, "C:\\Out"), "<unchanged>") << target;
  }
}

TEST(LinkRebase, OneUnreachableTargetLeavesTheOthersRebased) {
  // From C:\Work two steps up climb past the root, so the first target cannot be resolved, while
  // a.xlsx can.
  model::Workbook wb = linked_workbook("C:\\Work\\book.xlsx", {"..\\..\\x.xlsx", "a.xlsx"});
  auto copy = xlsx::rebase_external_links(wb, "C:\\Out");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->passthrough->parts[0].rels[0].target, "..\\..\\x.xlsx");
  EXPECT_EQ(copy->passthrough->parts[0].rels[1].target, "../Work/a.xlsx");
}

TEST(LinkRebase, WorkbooksWithoutASourceOrKeptContentAreNotRebased) {
  model::Workbook fresh = model::new_workbook_model();
  EXPECT_FALSE(xlsx::rebase_external_links(fresh, "C:\\Out"));
  model::Workbook unsourced = linked_workbook("", {"a.xlsx"});
  // The helper sets a source location even for an empty path, so it has to be removed here to get
  // a workbook with kept content but no source.
  unsourced.source_path.reset();
  EXPECT_FALSE(xlsx::rebase_external_links(unsourced, "C:\\Out"));
  EXPECT_FALSE(
      xlsx::rebase_external_links(linked_workbook("C:\\Work\\b.xlsx", {"a.xlsx"}), "relative\\folder"));
}

// The dot segment vanishes, b is cancelled by the two dots after it, and both kinds of slash
// separate, which leaves a, c, d. A network root includes server and share. A drive letter without
// a slash after it is not a full path and gives nothing.
TEST(LinkRebase, PathsNormaliseAndSegmentsEncode) {
  EXPECT_EQ(xlsx::normalize_link_path("C:\\a\\.\\b\\..\\c/d"), (xlsx::LinkPath{"C:\\", {"a", "c", "d"}}));
  EXPECT_EQ(xlsx::normalize_link_path("\\\\srv\\sh\\x"), (xlsx::LinkPath{"\\\\srv\\sh\\", {"x"}}));
  EXPECT_EQ(xlsx::normalize_link_path("/"), (xlsx::LinkPath{"/", {}}));
  EXPECT_FALSE(xlsx::normalize_link_path("C:relative"));
  EXPECT_FALSE(xlsx::normalize_link_path("relative\\x"));
  EXPECT_EQ(xlsx::percent_encode_segment("a b*c:d~(é)"), "a%20b%2Ac%3Ad~(é)");
}

}  // namespace link_rebase_test
