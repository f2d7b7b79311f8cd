/*
 * Checks how notes, threaded comments and the visibility of notes are read from package parts into
 * a sheet's comments. Each test puts XML strings into a FeatureContext under part names, runs the
 * readers on a new sheet and compares the resulting map and the collected notices. The order of
 * calls matters: notes come first, threads then replace the note of their cell, and visibility is
 * applied last to the comments already there. Damaged or absent parts leave a notice, while parts
 * over the size limit are errors.
 */
#include "xlsx/comments_reader.h"

#include <gtest/gtest.h>

#include "feature_test_context.h"
#include "model/comments.h"
#include "model/sheet.h"
#include "package/xml/xml_reader.h"

namespace comments_reader_test {

using model::Comment;

package::XmlElement parse(const std::string& xml) {
  // EXPECT records a failure without ending the test, so an empty element is returned for the
  // caller to go on with.
  auto root = package::parse_xml(xml);
  EXPECT_TRUE(root) << xml;
  return root ? std::move(root).value() : package::XmlElement{};
}

constexpr const char* kNotesPart = "xl/comments1.xml";
constexpr const char* kThreadsPart = "xl/threadedComments/threadedComment1.xml";

// Each comment tries one rule. The author's name and colon are cut from the front of the text just
// where they name the comment's own author, so B1, written by Bob, keeps "Ann:". An authorId out
// of range (C1) or absent (F1) gives an empty author. Entries with a range or no ref are skipped,
// and G1 without text still makes an empty note.
constexpr const char* kNotes =
    R"(<comments xmlns="x"><authors><author>Ann</author><author>Bob</author></authors>
<commentList>
  <comment ref="A1" authorId="0"><text><r><rPr><b/></rPr><t>Ann:</t></r><r><t xml:space="preserve">
Check this</t></r></text></comment>
  <comment ref="B1" authorId="1"><text><t>Ann:
keeps its text</t></text></comment>
  <comment ref="C1" authorId="5"><text><t>Ann: no author</t></text></comment>
  <comment ref="D1" authorId="0"><text><t>Ann:no line feed</t></text></comment>
  <comment ref="E1" authorId="1"><text><t>Bob:</t></text></comment>
  <comment ref="F1"><text><t>plain</t></text></comment>
  <comment ref="A1:B2" authorId="0"><text><t>a range</t></text></comment>
  <comment authorId="0"><text><t>no ref</t></text></comment>
  <comment ref="G1" authorId="0"/>
</commentList></comments>)";

Comment note(std::string author, std::string text) {
  Comment c;
  c.author = std::move(author);
  c.text = std::move(text);
  return c;
}

TEST(ReadCommentsPart, NotesWithAuthors) {
  xlsx_test::FeatureContext f(xlsx_test::PartList{{kNotesPart, kNotes}});
  model::Sheet sheet = model::sheet_new("Data");
  ASSERT_TRUE(xlsx::read_comments_part(kNotesPart, f.ctx(), sheet).ok());
  // A1 joins its two runs to "Ann:", a line feed and "Check this", then loses the prefix and the
  // line feed. D1 shows that the prefix goes without a line feed too. Comparing the whole map also
  // proves that the skipped entries added no cell.
  std::map<core::CellRef, Comment> want = {
      {{0, 0}, note("Ann", "Check this")},
      {{0, 1}, note("Bob", "Ann:\nkeeps its text")},
      {{0, 2}, note("", "Ann: no author")},
      {{0, 3}, note("Ann", "no line feed")},
      {{0, 4}, note("Bob", "")},
      {{0, 5}, note("", "plain")},
      {{0, 6}, note("Ann", "")},
  };
  EXPECT_EQ(sheet.comments, want);
  EXPECT_TRUE(f.notices().empty());
}

// Absent and malformed parts must not stop the import: the call succeeds, the sheet stays
// unchanged and one notice is added per part, in the order of the calls.
TEST(ReadCommentsPart, MissingOrDamagedPartIsANotice) {
  xlsx_test::FeatureContext f(xlsx_test::PartList{{"xl/comments2.xml", "<comments><commentList><<"}});
  model::Sheet sheet = model::sheet_new("Data");
  EXPECT_TRUE(xlsx::read_comments_part("xl/comments9.xml", f.ctx(), sheet).ok());
  EXPECT_TRUE(xlsx::read_threaded_comments_part("xl/threadedComments/none.xml", f.ctx(), sheet).ok());
  EXPECT_TRUE(xlsx::read_comments_part("xl/comments2.xml", f.ctx(), sheet).ok());
  EXPECT_TRUE(sheet.comments.empty());
  ASSERT_EQ(f.notices().size(), 3u);
  EXPECT_EQ(f.notices()[0], "missing part xl/comments9.xml");
  EXPECT_EQ(f.notices()[1], "missing part xl/threadedComments/none.xml");
  // rfind with position 0 tests for a prefix; what follows is the reason for the skip, which is
  // not fixed here.
  EXPECT_EQ(f.notices()[2].rfind("skipped xl/comments2.xml: ", 0), 0u) << f.notices()[2];
}

TEST(ReadCommentsPart, TooLargePartFails) {
  package::PackageLimits small;
  // Both parts are longer than 100 bytes. The threads part is mere padding before a small element,
  // so its size is what makes it fail.
  small.max_part_bytes = 100;
  xlsx_test::FeatureContext f(
      xlsx_test::PartList{{kNotesPart, kNotes}, {kThreadsPart, std::string(500, ' ') + "<x/>"}}, small);
  model::Sheet sheet = model::sheet_new("Data");
  auto notes = xlsx::read_comments_part(kNotesPart, f.ctx(), sheet);
  ASSERT_FALSE(notes.ok());
  EXPECT_TRUE(notes.error().is_too_large());
  auto threads = xlsx::read_threaded_comments_part(kThreadsPart, f.ctx(), sheet);
  ASSERT_FALSE(threads.ok());
  EXPECT_TRUE(threads.error().is_too_large());
}

// The reply {R0} stands before its parent {T1}, so replies can't be attached in a single pass that
// expects the parent first. {P9} is not in the list of persons, {NONE} matches no thread, and
// "bad" is not a cell.
constexpr const char* kThreads = R"(<ThreadedComments xmlns="x">
  <threadedComment ref="C3" dT="2024-01-03T10:00:00.00" personId="{P2}" id="{R0}" parentId="{T1}"><text>early reply</text></threadedComment>
  <threadedComment ref="C3" dT="2024-01-01T09:00:00.00" personId="{P1}" id="{T1}" done="1"><text> Is this right? </text></threadedComment>
  <threadedComment ref="C3" personId="{P2}" id="{R1}" parentId="{T1}"><text>Yes</text></threadedComment>
  <threadedComment ref="D4" personId="{P9}" id="{T2}"><text>Unknown person</text></threadedComment>
  <threadedComment ref="D4" personId="{P1}" id="{R2}" parentId="{T2}"><text>first</text></threadedComment>
  <threadedComment ref="D4" personId="{P2}" id="{R3}" parentId="{T2}" dT="2024-02-02T00:00:00"><text>second</text></threadedComment>
  <threadedComment ref="E5" id="{R4}" parentId="{NONE}"><text>orphan</text></threadedComment>
  <threadedComment ref="bad" id="{T3}"><text>skipped</text></threadedComment>
  <threadedComment ref="A1" id="{T4}"/>
</ThreadedComments>)";

TEST(ReadThreadedCommentsPart, ThreadsRepliesAndDates) {
  xlsx_test::FeatureContext f(xlsx_test::PartList{{kNotesPart, kNotes}, {kThreadsPart, kThreads}});
  // Threads name their authors by id, so the persons must be in the context before the threads
  // part is read.
  f.ctx().persons = {{"{P1}", "Ann Author"}, {"{P2}", "Bob Builder"}};
  model::Sheet sheet = model::sheet_new("Data");
  ASSERT_TRUE(xlsx::read_comments_part(kNotesPart, f.ctx(), sheet).ok());
  ASSERT_TRUE(xlsx::read_threaded_comments_part(kThreadsPart, f.ctx(), sheet).ok());

  Comment c3;
  c3.author = "Ann Author";
  c3.text = " Is this right? ";
  c3.threaded = true;
  c3.resolved = true;
  c3.replies = {{"Bob Builder", "early reply"}, {"Bob Builder", "Yes"}};
  // Dates hold the thread's own first, then one per reply. The last reply has none and the list
  // just ends; in D4 the gaps come before a date, so empty strings keep its place.
  c3.dates = {"2024-01-01T09:00:00.00", "2024-01-03T10:00:00.00"};
  EXPECT_EQ(sheet.comments.at({2, 2}), c3);

  Comment d4;
  d4.text = "Unknown person";
  d4.threaded = true;
  d4.replies = {{"Ann Author", "first"}, {"Bob Builder", "second"}};
  d4.dates = {"", "", "2024-02-02T00:00:00"};
  EXPECT_EQ(sheet.comments.at({3, 3}), d4);

  // The thread replaces the note of its cell; other notes stay.
  Comment a1;
  a1.threaded = true;
  // The thread in A1 has neither text nor person, yet it still replaces Ann's note.
  EXPECT_EQ(sheet.comments.at({0, 0}), a1);
  EXPECT_EQ(sheet.comments.at({0, 1}).text, "Ann:\nkeeps its text");
  EXPECT_FALSE(sheet.comments.count({4, 4}));
  // Seven notes in A1 to G1 plus the threads in C3 and D4 make nine; the thread in A1 takes an
  // existing place, and the orphan and the bad reference add none.
  EXPECT_EQ(sheet.comments.size(), 9u);
  EXPECT_TRUE(f.notices().empty());
}

TEST(ApplyNoteVisibility, ShownNotesOnly) {
  xlsx_test::FeatureContext f(xlsx_test::PartList{{kNotesPart, kNotes}, {kThreadsPart, kThreads}});
  model::Sheet sheet = model::sheet_new("Data");
  ASSERT_TRUE(xlsx::read_comments_part(kNotesPart, f.ctx(), sheet).ok());
  ASSERT_TRUE(xlsx::read_threaded_comments_part(kThreadsPart, f.ctx(), sheet).ok());
  // Spaces around a number and a plus sign are accepted. D1 has no Visible element, the ObjectType
  // of E1 differs in case and F1's row is not a number, so those three stay hidden.
  auto vml = parse(R"(<xml xmlns:v="v" xmlns:o="o" xmlns:x="x">
    <o:shapelayout/>
    <v:shape id="_x0000_s1025"><x:ClientData ObjectType="Note"><x:Visible/><x:Row>0</x:Row><x:Column> 1 </x:Column></x:ClientData></v:shape>
    <v:group><v:shape><x:ClientData ObjectType="Note"><x:Visible>false</x:Visible><x:Row>+0</x:Row><x:Column>2</x:Column></x:ClientData></v:shape></v:group>
    <v:shape><x:ClientData ObjectType="Note"><x:Row>0</x:Row><x:Column>3</x:Column></x:ClientData></v:shape>
    <v:shape><x:ClientData ObjectType="note"><x:Visible/><x:Row>0</x:Row><x:Column>4</x:Column></x:ClientData></v:shape>
    <v:shape><x:ClientData ObjectType="Note"><x:Visible/><x:Row>zero</x:Row><x:Column>5</x:Column></x:ClientData></v:shape>
    <v:shape><x:ClientData ObjectType="Note"><x:Visible/><x:Row>0</x:Row><x:Column>0</x:Column></x:ClientData>
      <v:shape><x:ClientData ObjectType="Note"><x:Visible/><x:Row>0</x:Row><x:Column>6</x:Column></x:ClientData></v:shape></v:shape>
    <v:shape><x:ClientData ObjectType="Note"><x:Visible/><x:Row>2</x:Row><x:Column>2</x:Column></x:ClientData></v:shape>
    <v:shape><x:ClientData ObjectType="Note"><x:Visible/><x:Row>40</x:Row><x:Column>40</x:Column></x:ClientData></v:shape>
  </xml>)");
  xlsx::apply_note_visibility(vml, sheet);
  std::vector<core::CellRef> shown;
  for (const auto& [cell, comment] : sheet.comments) {
    if (comment.visible) shown.push_back(cell);
  }
  // B1 and C1 (in a group; the content of "Visible" is not looked at). A1
  // and C3 hold threads; G1's shape sits inside another shape.
  EXPECT_EQ(shown, (std::vector<core::CellRef>{{0, 1}, {0, 2}}));
  EXPECT_FALSE(sheet.comments.count({39, 39}));
}

}  // namespace comments_reader_test
