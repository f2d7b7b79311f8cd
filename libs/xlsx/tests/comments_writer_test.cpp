/*
 * Checks the parts written for a sheet's comments: the notes, the threaded comments and the VML
 * drawing that shows the notes, with their relationships and content types. Tests build a workbook
 * from maps of cells to comments, call write_comment_parts for one sheet at a time and look at the
 * XML held in the PackageWriter. That package carries the part numbers, shape id blocks and person
 * names from sheet to sheet, so sheets that belong together must share it. The last test feeds the
 * written parts to the reader and expects equal comments.
 */
#include "xlsx/comments_writer.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "feature_test_context.h"
#include "model/sheet.h"
#include "model/workbook.h"
#include "package/package.h"
#include "xlsx/notes_vml_writer.h"
#include "xlsx/worksheet_features.h"

namespace comments_writer_test {

using model::Comment;
using CommentMap = std::map<core::CellRef, Comment>;

constexpr const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The parse result is dereferenced unchecked, so text must be a valid cell reference.
core::CellRef cell(const char* text) { return *core::parse_cell_ref(text); }

Comment note(std::string author, std::string text, bool visible = false) {
  Comment c;
  c.author = std::move(author);
  c.text = std::move(text);
  c.visible = visible;
  return c;
}

// The first date belongs to the thread itself and date i + 1 to reply i. The list may be shorter
// than that or empty.
Comment thread(std::string author, std::string text,
               std::vector<std::pair<std::string, std::string>> replies = {},
               std::vector<std::string> dates = {}) {
  Comment c = note(std::move(author), std::move(text));
  c.threaded = true;
  c.replies = std::move(replies);
  c.dates = std::move(dates);
  return c;
}

// The default sheet is removed first, so sheet index i holds exactly the comments of sheets[i]. An
// empty map makes a sheet without comments.
model::Workbook workbook_with(std::vector<CommentMap> sheets) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  for (size_t i = 0; i < sheets.size(); ++i) {
    model::Sheet sheet = model::sheet_new("S" + std::to_string(i + 1));
    sheet.comments = std::move(sheets[i]);
    wb.sheets.emplace_back(std::move(sheet));
  }
  return wb;
}

// The result refers to bytes inside the package and holds until its parts change. For an unknown
// name the test is marked as failed and a static empty string is returned, as a reference to a
// local one would dangle.
const std::string& part(const xlsx::PackageWriter& package, std::string_view name) {
  for (const auto& [n, bytes] : package.parts) {
    if (n == name) return bytes;
  }
  ADD_FAILURE() << "no part " << name;
  static const std::string kNone;
  return kNone;
}

// Collects the first capture group of each match, so a pattern needs one pair of parentheses. The
// regex is a named variable because the iterator keeps a pointer to it.
std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> out;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
    out.push_back((*it)[1].str());
  }
  return out;
}

TEST(CommentParts, NotesOfOneAuthor) {
  model::Workbook wb =
      workbook_with({{{cell("A1"), note("Ann", "first")}, {cell("C2"), note("Ann", " <two> ")}}});
  xlsx::PackageWriter package;
  package::RelationshipList rels;
  // The returned element is for the worksheet and names the relationship of the VML drawing.
  // Comments take rId1 and the drawing rId2; with a threaded part in front, as in the next test,
  // it becomes rId3.
  EXPECT_EQ(xlsx::write_comment_parts(wb, 0, package, rels), "<legacyDrawing r:id=\"rId2\"/>");
  EXPECT_EQ(
      part(package, "xl/comments1.xml"),
      std::string(kDecl) +
          "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors>"
          "<author>Ann</author></authors><commentList><comment ref=\"A1\" authorId=\"0\"><text><r><t>first"
          "</t></r></text></comment><comment ref=\"C2\" authorId=\"0\"><text><r><t xml:space=\"preserve\"> "
          "&lt;two&gt; </t></r></text></comment></commentList></comments>");
  // No threaded comment: no threaded part and no markup-compatibility declarations.
  EXPECT_EQ(package.parts.size(), 2u);
  EXPECT_EQ(package.parts[1].first, "xl/drawings/vmlDrawing1.vml");
  EXPECT_TRUE(package.person_names.empty());
  ASSERT_EQ(rels.entries.size(), 2u);
  EXPECT_EQ(rels.entries[0].type_uri,
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments");
  EXPECT_EQ(rels.entries[0].target, "../comments1.xml");
  EXPECT_EQ(rels.entries[1].type_uri,
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing");
  EXPECT_EQ(rels.entries[1].target, "../drawings/vmlDrawing1.vml");
  // The drawing gets its content type through the vml extension, the comments part through an
  // override of its own, so there is one override for two parts.
  EXPECT_EQ(package.defaults.at("vml"), "application/vnd.openxmlformats-officedocument.vmlDrawing");
  ASSERT_EQ(package.overrides.size(), 1u);
  EXPECT_EQ(package.overrides[0].second,
            "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml");
}

TEST(CommentParts, ThreadWithReplies) {
  model::Workbook wb =
      workbook_with({{{cell("A1"), note("Bob", "plain")},
                      {cell("B2"), thread("Ann", "Why?", {{"Bob", "Because"}, {"Ann", "Ok & done"}},
                                          {"2024-03-01T10:20:30.50Z", "2024-03-01 10:20:30", "x"})}}});
  // Being resolved shows as done="1" on the first comment of the thread and not on its replies.
  wb.sheets[0].mut().comments[cell("B2")].resolved = true;
  xlsx::PackageWriter package;
  package::RelationshipList rels;
  EXPECT_EQ(xlsx::write_comment_parts(wb, 0, package, rels), "<legacyDrawing r:id=\"rId3\"/>");
  // The notes part repeats the thread for programs that know just notes: its replies follow as
  // "Bob: Because" on lines of their own. The author is tc= with the thread's id, and the same id
  // stands in xr:uid, which ties the two parts together.
  EXPECT_EQ(
      part(package, "xl/comments1.xml"),
      std::string(kDecl) +
          "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"xr\" "
          "xmlns:xr=\"http://schemas.microsoft.com/office/spreadsheetml/2014/revision\"><authors>"
          "<author>Bob</author><author>tc={00000000-0000-4000-8001-000000000001}</author></authors>"
          "<commentList><comment ref=\"A1\" authorId=\"0\"><text><r><t>plain</t></r></text></comment>"
          "<comment ref=\"B2\" authorId=\"1\" shapeId=\"0\" "
          "xr:uid=\"{00000000-0000-4000-8001-000000000001}\">"
          "<text><r><t xml:space=\"preserve\">Why?\nBob: Because\nAnn: Ok &amp; done</t></r></text>"
          "</comment></commentList></comments>");
  // The dates of the replies, one with a space for the T and one "x", do not have the date form,
  // so dT is left out for both while the comments stay. Replies carry the thread's id as parentId.
  EXPECT_EQ(
      part(package, "xl/threadedComments/threadedComment1.xml"),
      std::string(kDecl) +
          "<ThreadedComments "
          "xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments\" "
          "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<threadedComment ref=\"B2\" dT=\"2024-03-01T10:20:30.50Z\" "
          "personId=\"{00000000-0000-4000-8002-000000000000}\" id=\"{00000000-0000-4000-8001-000000000001}\" "
          "done=\"1\"><text>Why?</text></threadedComment>"
          "<threadedComment ref=\"B2\" personId=\"{00000000-0000-4000-8002-000000000001}\" "
          "id=\"{00000000-0000-4000-8001-000000000002}\" parentId=\"{00000000-0000-4000-8001-000000000001}\">"
          "<text>Because</text></threadedComment>"
          "<threadedComment ref=\"B2\" personId=\"{00000000-0000-4000-8002-000000000000}\" "
          "id=\"{00000000-0000-4000-8001-000000000003}\" parentId=\"{00000000-0000-4000-8001-000000000001}\">"
          "<text>Ok &amp; done</text></threadedComment></ThreadedComments>");
  // Persons are numbered by first use in threads. Bob wrote the note in A1, but notes do not
  // count, so Ann is 0 and Bob is 1.
  EXPECT_EQ(package.person_names, (std::vector<std::string>{"Ann", "Bob"}));
  // Threaded comments, comments, then the notes drawing.
  ASSERT_EQ(rels.entries.size(), 3u);
  EXPECT_EQ(rels.entries[0].type_uri,
            "http://schemas.microsoft.com/office/2017/10/relationships/threadedComment");
  EXPECT_EQ(rels.entries[0].target, "../threadedComments/threadedComment1.xml");
  EXPECT_EQ(rels.entries[1].target, "../comments1.xml");
  EXPECT_EQ(rels.entries[2].target, "../drawings/vmlDrawing1.vml");
  EXPECT_EQ(package.overrides[1].second, "application/vnd.ms-excel.threadedcomments+xml");
}

TEST(CommentParts, IdsAndPersonsAcrossSheets) {
  model::Workbook wb =
      workbook_with({{{cell("A1"), thread("Ann", "a")}},
                     {},
                     {{cell("A1"), thread("Cy", "c", {{"Ann", "r"}})}, {cell("A2"), thread("Ann", "d")}}});
  xlsx::PackageWriter package;
  for (size_t s = 0; s < 3; ++s) {
    package::RelationshipList rels;
    // A sheet without comments gives an empty string, so its worksheet gets no legacyDrawing
    // element.
    EXPECT_EQ(xlsx::write_comment_parts(wb, s, package, rels).empty(), s == 1);
  }
  // The sheet without comments takes no part number.
  const std::string& third = part(package, "xl/threadedComments/threadedComment2.xml");
  // The first group of the id is the sheet index 2, although the part is number 2 by counting
  // sheets with comments from 1. The last group runs on through the sheet: Cy's thread is 1, its
  // reply 2 and Ann's thread 3. The leading space in the pattern keeps personId and parentId out.
  EXPECT_EQ(matches(third, " id=\"(\\{[^}]*\\})\""),
            (std::vector<std::string>{"{00000002-0000-4000-8001-000000000001}",
                                      "{00000002-0000-4000-8001-000000000002}",
                                      "{00000002-0000-4000-8001-000000000003}"}));
  // Ann got 0 on the first sheet and keeps it here, and Cy is new and gets 1. For an all-zero
  // number the pattern gives back one 0 to the group, hence "0".
  EXPECT_EQ(matches(third, "personId=\"\\{00000000-0000-4000-8002-0*([0-9A-F]+)\\}\""),
            (std::vector<std::string>{"1", "0", "0"}));
  EXPECT_EQ(package.person_names, (std::vector<std::string>{"Ann", "Cy"}));
  // The sheet takes eight hex digits and the comment number twelve, so a larger number keeps its
  // low 48 bits: 1234567890ABCDEF becomes 567890ABCDEF.
  EXPECT_EQ(xlsx::thread_id(0x1A, 0x1234567890ABCDEFull), "{0000001A-0000-4000-8001-567890ABCDEF}");
}

TEST(CommentParts, DateForm) {
  // Date and time down to the seconds are required with two-digit fields and a T between them. A
  // fraction or zone may follow without spaces, up to 40 characters in all: 19 for date and time,
  // the point, 19 digits and Z just fit.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"2024-03-01T10:20:30", true},
      {"2024-03-01T10:20:30.50Z", true},
      {"2024-03-01T10:20:30+01:00", true},
      {"2024-03-01T10:20:30.1234567890123456789Z", true},    // 40 characters
      {"2024-03-01T10:20:30.12345678901234567890Z", false},  // 41
      {"2024-03-01 10:20:30", false},
      {"2024-03-01T10:20", false},
      {"2024-3-01T10:20:30Z", false},
      {"2024-03-01T10:20:30 Z", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(xlsx::is_comment_date(c.text), c.ok) << c.text;
}

TEST(NotesDrawing, ShapeOfANote) {
  const CommentMap comments = {{cell("B3"), note("a", "x", true)}};
  const std::string vml = xlsx::notes_vml_xml(comments, 1);
  // Row 2 and column 1 are B3 counted from zero. The anchor starts in column 2, to the right of
  // the cell, and ends in column 4. A shown note says so twice, in the visibility of the style and
  // in x:Visible. Shape id 1025 is 1 * 1024 + 1, the first of block 1.
  EXPECT_EQ(
      vml,
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap "
      "v:ext=\"edit\" data=\"1\"/></o:shapelayout><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" "
      "o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path "
      "gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype><v:shape id=\"_x0000_s1025\" "
      "type=\"#_x0000_t202\" style=\"position:absolute;margin-left:59.25pt;margin-top:1.5pt;width:108pt;"
      "height:59.25pt;z-index:1;visibility:visible\" fillcolor=\"#ffffe1\" o:insetmode=\"auto\"><v:fill "
      "color2=\"#ffffe1\"/><v:shadow on=\"t\" color=\"black\" obscured=\"t\"/><v:path "
      "o:connecttype=\"none\"/>"
      "<v:textbox style=\"mso-direction-alt:auto\"><div style=\"text-align:left\"></div></v:textbox>"
      "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>2, 15, 2, 2, 4, 15, "
      "6, 16</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>2</x:Row><x:Column>1</x:Column><x:Visible/>"
      "</x:ClientData></v:shape></xml>");
}

TEST(NotesDrawing, SecondNoteOfPartThree) {
  model::Workbook wb = workbook_with({{{cell("A1"), note("a", "1")}, {cell("D9"), note("a", "2")}}});
  // The two counts set below stand for two earlier drawings of one block each, so this one is part
  // 3 with block 3, and its ids start at 3 * 1024 + 1 = 3073.
  xlsx::PackageWriter package;
  package.comment_part_count = 2;
  package.vml_block_count = 2;
  package::RelationshipList rels;
  xlsx::write_comment_parts(wb, 0, package, rels);
  const std::string& vml = part(package, "xl/drawings/vmlDrawing3.vml");
  EXPECT_EQ(matches(vml, "<v:shape id=\"_x0000_s(\\d+)\""), (std::vector<std::string>{"3073", "3074"}));
  // The z-index starts at 1 in each drawing, unlike the shape ids, which depend on the block.
  EXPECT_EQ(matches(vml, "z-index:(\\d+);visibility:hidden"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(matches(vml, "<o:idmap v:ext=\"edit\" data=\"([^\"]*)\""), (std::vector<std::string>{"3"}));
  EXPECT_EQ(vml.find("<x:Visible/>"), std::string::npos);
}

TEST(NotesDrawing, MergeSeesThePartName) {
  model::Workbook wb = workbook_with({{{cell("A1"), note("a", "1")}}});
  xlsx::PackageWriter package;
  package::RelationshipList rels;
  std::string seen_name;
  // The callback receives the finished drawing and its part name, and what it returns is stored as
  // the part.
  xlsx::write_comment_parts(wb, 0, package, rels, [&](std::string vml, std::string_view name) {
    seen_name = std::string(name);
    return "<kept/>" + vml;
  });
  EXPECT_EQ(seen_name, "xl/drawings/vmlDrawing1.vml");
  // Eleven characters cover the seven of the added element and the first four of the drawing after
  // it.
  EXPECT_EQ(part(package, "xl/drawings/vmlDrawing1.vml").substr(0, 11), "<kept/><xml");
}

// 1,024 notes overflow one block of shape ids; the drawing takes the next
// block as well, and the next sheet's drawing starts after it.
TEST(NotesDrawing, ManyNotesTakeFurtherBlocksWithoutClashing) {
  CommentMap many;
  // A block gives 1,023 ids, since multiples of 1024 are left out. 2,100 notes therefore need
  // three blocks: 1,023 + 1,023 + 54.
  for (uint32_t r = 0; r < 2100; ++r) many[core::CellRef{r, 0}] = note("a", "n");
  model::Workbook wb = workbook_with({many, {{cell("A1"), note("a", "x")}}, {{cell("A1"), note("a", "y")}}});
  // One package for all three sheets, as the next free block is counted in it; a new one per sheet
  // would hand out the same ids again.
  xlsx::PackageWriter package;
  std::set<std::string> all_ids;
  for (size_t s = 0; s < 3; ++s) {
    package::RelationshipList rels;
    xlsx::write_comment_parts(wb, s, package, rels);
    const std::string& vml = part(package, "xl/drawings/vmlDrawing" + std::to_string(s + 1) + ".vml");
    const auto blocks = matches(vml, "<o:idmap v:ext=\"edit\" data=\"([^\"]*)\"");
    ASSERT_EQ(blocks.size(), 1u);
    std::set<std::string> listed;
    // The added comma lets the pattern find the last number of the list like the others.
    for (const auto& b : matches(blocks[0] + ",", "(\\d+),")) listed.insert(b);
    for (const auto& id : matches(vml, "<v:shape id=\"_x0000_s(\\d+)\"")) {
      // The set spans all drawings, so an id that repeats on another sheet fails as well.
      EXPECT_TRUE(all_ids.insert(id).second) << "shape id " << id << " used twice";
      // Dividing by 1024 gives the block of an id, as in 1025 / 1024 = 1, and the drawing must
      // list that block in its idmap.
      EXPECT_TRUE(listed.count(std::to_string(std::stoull(id) / 1024))) << id << " outside " << blocks[0];
    }
    const char* const want_blocks[] = {"1,2,3", "4", "5"};
    EXPECT_EQ(blocks[0], want_blocks[s]);
  }
  EXPECT_EQ(all_ids.size(), 2102u);
  // Small drawings keep the plain numbering.
  EXPECT_EQ(xlsx::note_shape_id(3, 0), 3073u);
  EXPECT_EQ(xlsx::note_shape_id(3, 1022), 4095u);
  // 4095 is the last id of block 3. The next would be 4096, a multiple of 1024, so it is skipped
  // and note 1023 gets 4097 in block 4.
  EXPECT_EQ(xlsx::note_shape_id(3, 1023), 4097u);
}

TEST(CommentParts, WrittenCommentsReadBack) {
  // The cases are those a round trip could lose: line feeds, outer spaces, a note with neither
  // author nor text, characters that need escaping, and a thread without dates or replies.
  const CommentMap comments = {
      {cell("A1"), note("Ann", "first line\nsecond", true)},
      {cell("C1"), note("Bob", "  spaced  ")},
      {cell("B4"), note("", "")},
      {cell("E2"), thread("Ann", "Why?", {{"Bob", "Because"}, {"Cy", "<ok>"}},
                          {"2024-03-01T10:20:30Z", "2024-03-02T08:00:00Z", "2024-03-03T09:00:00Z"})},
      {cell("E3"), thread("Bob", "Solved", {}, {})},
  };
  model::Workbook wb = workbook_with({{}, comments});
  wb.sheets[1].mut().comments[cell("E3")].resolved = true;
  xlsx::PackageWriter package;
  package::RelationshipList rels;
  xlsx::write_comment_parts(wb, 1, package, rels);

  xlsx_test::FeatureContext fixture(package.parts);
  for (size_t n = 0; n < package.person_names.size(); ++n) {
    // Threads refer to persons by id, so the map is rebuilt with index_guid from the position of
    // each name in person_names.
    fixture.ctx().persons[xlsx::index_guid(n)] = package.person_names[n];
  }
  std::vector<package::Relationship> relationships;
  for (const auto& e : rels.entries) {
    // The reader is given the short type, the last segment of the URI, and a full part name:
    // "../comments1.xml" loses its first three characters and becomes "xl/comments1.xml".
    const std::string type = e.type_uri.substr(e.type_uri.rfind('/') + 1);
    relationships.push_back({e.id, type, "xl/" + e.target.substr(3), false});
  }
  model::Sheet sheet = model::sheet_new("S");
  ASSERT_TRUE(xlsx::read_worksheet_comments(fixture.ctx(), relationships, sheet));
  // Whole maps are compared, so visibility, resolved state, replies and dates must all survive,
  // and the text copied into the notes part must not come back beside the thread.
  EXPECT_EQ(sheet.comments, wb.sheets[1]->comments);
  EXPECT_TRUE(fixture.notices().empty());
}

}  // namespace comments_writer_test
