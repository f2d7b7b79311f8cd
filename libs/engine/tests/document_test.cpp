/*
 * Checks how the engine keeps its list of open documents and each document's view state, from
 * creation to removal. Most tests fill a fresh engine through create_blank_document or
 * add_document, change one thing and read the fields back. Two rules recur: writing view state
 * swaps in a new workbook instead of editing the published one, and neither that nor a sheet
 * switch may make a clean document dirty or a dirty one clean.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine_test_support.h"

namespace engine {
namespace {

using testing_support::publish_number;

struct OpenDoc {
  const char* title;
  const char* path;  // null: never saved
};

// Only the titles of never-saved documents block a number. Book2 with a path leaves Book2 free,
// "book1" does not block "Book1" because case counts, and with Book2 and Book1 open in that order
// the search still ends at Book3.
TEST(BlankDocument, TitleIsTheFirstBookNumberNoUnsavedDocumentUses) {
  struct Case {
    std::vector<OpenDoc> open;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {{}, "Book1"},
      {{{"Book1", nullptr}}, "Book2"},
      {{{"Book1", nullptr}, {"Book2", "/tmp/Book2.xlsx"}}, "Book2"},
      {{{"Book1", nullptr}, {"Book3", nullptr}}, "Book2"},
      {{{"Book2", nullptr}, {"Book1", nullptr}}, "Book3"},
      {{{"book1", nullptr}}, "Book1"},
      {{{"Sales", nullptr}}, "Book1"},
  };
  for (const Case& c : cases) {
    Engine engine = engine_new();
    for (const OpenDoc& d : c.open) {
      std::optional<std::filesystem::path> path;
      // A null pointer must not reach the path constructor, so an unsaved document keeps the empty
      // optional.
      if (d.path) path = d.path;
      add_document(engine, document_new(model::new_workbook_model(), path, d.title));
    }
    size_t index = create_blank_document(engine);
    EXPECT_EQ(index, c.open.size());
    EXPECT_EQ(engine.active, index);
    EXPECT_EQ(engine.documents[index].title, c.expected);
  }
}

TEST(BlankDocument, SheetCountFromThePreferences) {
  struct Case {
    uint64_t pref;
    size_t sheets;
  };
  // The preference is held to 1 through 255: 0 gives one sheet, 300 and 1000 give 255.
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{255, 255}, Case{300, 255}, Case{1000, 255}}) {
    Engine engine = engine_new();
    engine.prefs.sheets_in_new_workbook = c.pref;
    create_blank_document(engine);
    const model::Workbook& wb = *engine.documents[0].workbook;
    ASSERT_EQ(wb.sheets.size(), c.sheets) << c.pref;
    for (size_t i = 0; i < wb.sheets.size(); ++i)
      EXPECT_EQ(wb.sheets[i]->name, "Sheet" + std::to_string(i + 1));
    EXPECT_EQ(wb.active_sheet, 0u);
  }
}

TEST(BlankDocument, DefaultStyleFromThePreferences) {
  struct Case {
    const char* font;
    float size;
    const char* name_used;
    float size_used;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Sizes 1 and 409 are still accepted; 0, 0.5, 410, NaN and infinity become 12. The font name is
  // trimmed, and a blank one becomes Times New Roman. The two fall back separately: "Calibri" with
  // 410 keeps its name.
  const Case cases[] = {
      {"Arial", 10, "Arial", 10},       {"  Arial \t", 409, "Arial", 409},
      {"   ", 1, "Times New Roman", 1}, {"", 0, "Times New Roman", 12},
      {"Calibri", 410, "Calibri", 12},  {"Calibri", 0.5f, "Calibri", 12},
      {"Calibri", nan, "Calibri", 12},  {"Calibri", std::numeric_limits<float>::infinity(), "Calibri", 12},
  };
  for (const Case& c : cases) {
    Engine engine = engine_new();
    engine.prefs.standard_font = c.font;
    engine.prefs.standard_font_size = c.size;
    model::Style style = default_style(engine.prefs);
    EXPECT_EQ(style.font.name, c.name_used) << c.font;
    EXPECT_EQ(style.font.size, c.size_used) << c.size;
    EXPECT_EQ(std::string_view(style.num_fmt), "General");

    create_blank_document(engine);
    const model::Workbook& wb = *engine.documents[0].workbook;
    EXPECT_EQ(wb.styles->styles.at(0), style);
  }
}

TEST(Document, NewDocumentIsCleanAndSelectsTheSavedActiveCell) {
  model::Workbook wb = model::new_workbook_model();
  model::make_sheet_mut(wb.sheets[0]).view_active = core::CellRef{4, 2};
  Document a = document_new(std::move(wb), std::nullopt, "A");
  EXPECT_FALSE(a.dirty());
  EXPECT_EQ(a.selection, selection_at(core::CellRef{4, 2}));
  EXPECT_EQ(a.version, 1u);
  EXPECT_EQ(a.save_format, kNoSaveFormat);

  model::Workbook bad = model::new_workbook_model();
  // Only one sheet exists, so index 7 is past the end. The document still opens, with the
  // selection at A1, instead of reading a sheet that is not there.
  bad.active_sheet = 7;
  Document b = document_new(std::move(bad), std::nullopt, "B");
  EXPECT_EQ(b.selection, selection_at(core::CellRef{0, 0}));
  EXPECT_GT(b.id, a.id);
}

TEST(Document, DisplayNameIsTheFileNameOrTheTitle) {
  Document doc = document_new(model::new_workbook_model(), std::nullopt, "Book7");
  EXPECT_EQ(document_display_name(doc), "Book7");
  doc.path = std::filesystem::path("/data/reports/Q3 \xC3\xA9t\xC3\xA9.xlsx");
  EXPECT_EQ(document_display_name(doc), "Q3 \xC3\xA9t\xC3\xA9.xlsx");
  // The byte FF can't occur in UTF-8, so the name shows U+FFFD (EF BF BD) in its place and stays
  // valid text.
  doc.path = std::filesystem::path("/data/bad\xFFname.csv");
  EXPECT_EQ(document_display_name(doc), "bad\xEF\xBF\xBDname.csv");
}

Engine engine_with_sheets(int sheets) {
  Engine engine = engine_new();
  engine.prefs.sheets_in_new_workbook = uint64_t(sheets);
  create_blank_document(engine);
  return engine;
}

TEST(ActivateSheet, RemembersTheSelectionOfEachSheet) {
  Engine engine = engine_with_sheets(3);
  Document& doc = engine.documents[0];
  doc.selection = Selection{{core::RangeRef{{1, 1}, {2, 2}}}, {1, 1}, {1, 1}};
  Selection b2c3 = doc.selection;

  activate_sheet(doc, 1);
  EXPECT_EQ(doc.workbook->active_sheet, 1u);
  EXPECT_EQ(doc.selection, selection_at(core::CellRef{0, 0}));  // never visited
  doc.selection = selection_at(core::CellRef{5, 5});

  activate_sheet(doc, 0);
  EXPECT_EQ(doc.selection, b2c3);
  activate_sheet(doc, 1);
  EXPECT_EQ(doc.selection, selection_at(core::CellRef{5, 5}));
  EXPECT_EQ(doc.version, 1u);
}

TEST(ActivateSheet, TheActiveSheetOrAnIndexPastTheEndChangesNothing) {
  Engine engine = engine_with_sheets(2);
  Document& doc = engine.documents[0];
  doc.selection = selection_at(core::CellRef{3, 3});
  // Kept to see whether the workbook gets swapped. With two sheets, 0 is already active and 2 is
  // the first index past the end.
  WorkbookPtr before = doc.workbook;
  for (size_t n : {size_t(0), size_t(2), size_t(100)}) {
    activate_sheet(doc, n);
    EXPECT_EQ(doc.workbook, before);
    EXPECT_EQ(doc.selection, selection_at(core::CellRef{3, 3}));
    EXPECT_TRUE(doc.sheet_selections.empty());
  }
}

TEST(ActivateSheet, KeepsACleanDocumentCleanAndADirtyOneDirty) {
  Engine engine = engine_with_sheets(2);
  Document& doc = engine.documents[0];
  activate_sheet(doc, 1);
  EXPECT_FALSE(doc.dirty());

  publish_number(doc, 0, 0, 1);
  ASSERT_TRUE(doc.dirty());
  // When the document has edits, saved has to stay where it is; if it moved along with the sheet
  // switch, the unsaved number would count as saved.
  WorkbookPtr saved = doc.saved;
  activate_sheet(doc, 0);
  EXPECT_TRUE(doc.dirty());
  EXPECT_EQ(doc.saved, saved);
}

TEST(StoreViewState, WritesOnlyWhatDiffers) {
  Engine engine = engine_with_sheets(2);
  Document& doc = engine.documents[0];
  WorkbookPtr before = doc.workbook;

  // Nothing here differs: sheets 0 and 1 are already scrolled to A1, the selection is A1 too, and
  // index 9 is past the two sheets and is ignored.
  store_view_state(doc, {{0, core::CellRef{0, 0}}, {1, core::CellRef{0, 0}}, {9, core::CellRef{5, 5}}});
  EXPECT_EQ(doc.workbook, before);
  EXPECT_EQ(doc.version, 1u);

  // The call also writes the current selection to the active sheet's view_active, although the
  // list names only sheet 1's scroll position.
  doc.selection = selection_at(core::CellRef{7, 1});
  store_view_state(doc, {{1, core::CellRef{40, 3}}});
  EXPECT_NE(doc.workbook, before);
  // The version rises from 1 to 2, yet a change of view alone does not make the document dirty.
  EXPECT_FALSE(doc.dirty());
  EXPECT_EQ(doc.version, 2u);
  EXPECT_EQ(doc.workbook->sheets[1]->view_top_left, (core::CellRef{40, 3}));
  EXPECT_EQ(doc.workbook->sheets[0]->view_active, (core::CellRef{7, 1}));
  // The published workbook before the call is untouched.
  EXPECT_EQ(before->sheets[1]->view_top_left, (core::CellRef{0, 0}));
  EXPECT_EQ(before->sheets[0]->view_active, (core::CellRef{0, 0}));

  publish_number(doc, 0, 0, 1);
  store_view_state(doc, {{1, core::CellRef{2, 2}}});
  EXPECT_TRUE(doc.dirty());
}

// Both active and hidden_windows hold indices, so removing a document shifts those above it down
// by one and drops its own from the hidden list. With hidden {0, 1, 2} and 1 removed, 0 stays, 1
// goes and 2 becomes 1.
TEST(RemoveDocument, IndicesIntoTheListFollowTheDocuments) {
  struct Case {
    size_t count;
    size_t active;
    std::vector<size_t> hidden;
    size_t remove;
    size_t active_after;  // index after removal
    std::vector<size_t> hidden_after;
  };
  const Case cases[] = {
      {3, 2, {}, 2, 1, {}},             // the last, active: the new last is active
      {3, 1, {}, 1, 1, {}},             // the active one: the next takes its place
      {3, 1, {}, 0, 0, {}},             // one before the active: it stays active
      {3, 0, {}, 2, 0, {}},             // one after: nothing moves
      {1, 0, {}, 0, 0, {}},             // the only one: no workbook open
      {3, 0, {0, 1, 2}, 1, 0, {0, 1}},  // hidden windows: dropped and shifted
      {3, 0, {2}, 5, 0, {2}},           // out of range: nothing happens
  };
  for (const Case& c : cases) {
    Engine engine = engine_new();
    for (size_t i = 0; i < c.count; ++i) create_blank_document(engine);
    std::vector<uint64_t> ids;
    for (const Document& d : engine.documents) ids.push_back(d.id);
    engine.active = c.active;
    engine.hidden_windows = c.hidden;
    remove_document(engine, c.remove);

    EXPECT_EQ(engine.documents.size(), c.remove < c.count ? c.count - 1 : c.count);
    EXPECT_EQ(engine.active, c.active_after) << c.remove;
    EXPECT_EQ(engine.hidden_windows, c.hidden_after) << c.remove;
    // Ids are compared only when another document was removed; when the active one goes, there is
    // no old document left to find.
    if (c.remove < c.count && c.remove != c.active && c.active < c.count) {
      EXPECT_EQ(engine.documents[engine.active].id, ids[c.active]) << "the active document changed";
    }
  }
  Engine engine = engine_new();
  create_blank_document(engine);
  remove_document(engine, 0);
  // The active index is 0 here just as with one document open, so callers must ask
  // has_active_document or check the error before indexing.
  EXPECT_FALSE(engine.has_active_document());
  EXPECT_EQ(active_document(engine).error().kind, EngineErrorKind::NoWorkbook);
}

}  // namespace
}  // namespace engine
