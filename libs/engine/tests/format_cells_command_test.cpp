// home.formatCells run as a command: the check against the active cell, the
// merge into every target cell, the dialog without a style, the protection
// gate and undo.

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"

using namespace testcells;
using nlohmann::json;

namespace {

// Reads through the document's current workbook pointer, so call it again after a command to see
// the new state. The reference points into that workbook's style table. Copy the style if it has
// to outlive a command that installs another workbook.
const model::Style& style_at_cell(const engine::Engine& engine, std::string_view a1) {
  const model::Workbook& wb = *engine.documents[0].workbook;
  core::CellRef c = at(a1);
  return model::style_at(*wb.styles, model::cell_style_index(*wb.sheets[0], c.row, c.col));
}

// A blank book whose A1 is red italic Georgia.
engine::Engine styled_book() {
  engine::Engine engine = engine::testing_support::engine_with_blank();
  // The book is edited as a private copy and then installed by moving the pointer, so the workbook
  // the engine first held stays as it was.
  auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
  model::Style s = model::style_default();
  s.font.name = "Georgia";
  s.font.italic = true;
  // The tint is counted in thousandths, so 400 means 0.4. A theme colour is used here so that a
  // patch with an RGB colour has to change the variant, not just a number.
  s.font.color = model::Color::from_theme(5, 400);
  put(*wb, 0, "A1", number(1, intern(*wb, s)));
  engine.documents[0].workbook = std::move(wb);
  return engine;
}

}  // namespace

TEST(FormatCellsCommand, MergesThePatchIntoEachTargetAndUndoes) {
  engine::Engine engine = styled_book();
  // Both styles are taken by value, since the command and the undo below change which workbook the
  // engine holds. A1 and B2 start from different styles, which is what shows whether the patch is
  // merged per cell or one finished style is stamped over the range.
  const model::Style a1_before = style_at_cell(engine, "A1");
  const model::Style book_default = style_at_cell(engine, "B2");
  // The patch names three members and leaves the rest out: 16711680 is 0xFF0000, so the theme
  // colour of A1 has to turn into plain red. A1 must keep Georgia and italic, and B2 must keep the
  // default font.
  auto r = engine::engine_execute(
      engine, "home.formatCells",
      json::parse(
          R"({"range":"A1:B2","style":{"font":{"bold":true,"color":{"Rgb":16711680}},"num_fmt":"0.0"}})"));
  ASSERT_TRUE(r.ok()) << engine::engine_error_display(r.error());
  EXPECT_TRUE(r.value().is_null());

  // The expected style is the cell's own earlier style with the three patched members replaced.
  // Comparing whole styles makes the test fail if the merge drops or resets a member that the
  // patch didn't mention.
  model::Style want_a1 = a1_before;
  want_a1.font.bold = true;
  want_a1.font.color = model::Color::from_rgb(0xFF0000);
  want_a1.num_fmt = core::SharedText("0.0");
  EXPECT_EQ(style_at_cell(engine, "A1"), want_a1);
  model::Style want_b2 = book_default;
  want_b2.font.bold = true;
  want_b2.font.color = model::Color::from_rgb(0xFF0000);
  want_b2.num_fmt = core::SharedText("0.0");
  EXPECT_EQ(style_at_cell(engine, "B2"), want_b2);
  // C3 lies just outside A1:B2, so it shows that the change stops at the edge of the range.
  EXPECT_EQ(style_at_cell(engine, "C3"), book_default);

  // A single undo has to bring back both cells, so the whole range counts as one step.
  ASSERT_TRUE(engine::engine_execute(engine, "edit.undo", json::object()).ok());
  EXPECT_EQ(style_at_cell(engine, "A1"), a1_before);
  EXPECT_EQ(style_at_cell(engine, "B2"), book_default);
}

TEST(FormatCellsCommand, UnreadablePatchIsRefusedAndChangesNothing) {
  engine::Engine engine = styled_book();
  // Holding the pointer keeps the old workbook alive and lets the loop compare identity. Even a
  // new workbook with equal content would count as a change.
  const engine::WorkbookPtr before = engine.documents[0].workbook;
  struct Case {
    const char* params;
    const char* message;
  };
  // The three patches fail in different ways: 300 doesn't fit an indent of 0 to 255, the
  // lower-case `single` isn't a variant name, and a null style is a wrong type. Null therefore
  // differs from leaving `style` out, which opens the dialog.
  for (const Case& c : std::initializer_list<Case>{
           {R"({"style":{"align":{"indent":300}}})", "invalid value: integer `300`"},
           {R"({"style":{"font":{"underline":"single"}}})", "unknown variant `single`"},
           {R"({"style":null})", "invalid type: null, expected an object with \"font\", \"fill\""},
       }) {
    auto r = engine::engine_execute(engine, "home.formatCells", json::parse(c.params));
    ASSERT_FALSE(r.ok()) << c.params;
    EXPECT_EQ(r.error().kind, engine::EngineErrorKind::InvalidParams) << c.params;
    EXPECT_EQ(r.error().subject, "home.formatCells");
    EXPECT_NE(r.error().message.find(c.message), std::string::npos) << r.error().message;
    EXPECT_EQ(engine.documents[0].workbook, before) << c.params;
  }
}

// A refused style says, in the JSON the caller wrote, which member was wrong,
// what was sent there and what the member takes.
TEST(FormatCellsCommand, RefusedStylesNameTheMemberWhatWasSentAndWhatItTakes) {
  engine::Engine engine = styled_book();
  struct Case {
    const char* command;
    const char* params;
    const char* message;
  };
  // This text stops inside the open `rule` object. The conditional-format case below supplies the
  // style and three closing braces, for the style, the rule and the parameters, so neither half is
  // valid JSON alone.
  const std::string conditional = R"({"range":"A1:A3","rule":{"type":"cellIs","operator":"greaterThan","value":"5",)";
  for (const Case& c : std::initializer_list<Case>{
           {"home.formatCells", R"({"style":{"fill":"#FF0000"}})",
            R"(invalid type: string "#FF0000", expected an object with "pattern", "fg" and "bg" (in "style.fill"))"},
           {"home.conditionalFormat", R"("style":{"fill":"#FF0000"}}})",
            R"(invalid type: string "#FF0000", expected an object with "pattern", "fg" and "bg" (in "rule.style.fill"))"},
           {"home.formatCells", R"({"style":{"font":{"size":"big"}}})",
            R"(invalid type: string "big", expected a number (in "style.font.size"))"},
           {"home.formatCells", R"({"style":{"font":{"bold":"yes"}}})",
            R"(invalid type: string "yes", expected true or false (in "style.font.bold"))"},
           {"home.formatCells", R"({"style":{"align":{"indent":300}}})",
            R"(invalid value: integer `300`, expected a whole number from 0 to 255 (in "style.align.indent"))"},
           {"home.formatCells", R"({"style":{"align":{"v":7}}})",
            R"(invalid type: integer `7`, expected one of `Top`, `Center`, `Bottom`, `Justify`, `Distributed` (in "style.align.v"))"},
           {"home.formatCells", R"({"style":{"font":{"color":{"Theme":[1]}}}})",
            R"(invalid length 1, expected [index, tint], two whole numbers (in "style.font.color"))"},
           {"home.formatCells", R"({"style":{"borders":{"top":[1]}}})",
            R"(invalid length 1, expected a list of the 2 values "style" and "color" (in "style.borders.top"))"},
           {"home.formatCells", R"({"style":{"num_fmt":5}})", R"(invalid type: integer `5`, expected a text (in "style.num_fmt"))"},
       }) {
    // `command` is a C string, so it is wrapped in std::string to compare the text and not the two
    // addresses.
    const std::string params = std::string(c.command) == "home.conditionalFormat" ? conditional + c.params : c.params;
    auto r = engine::engine_execute(engine, c.command, json::parse(params));
    ASSERT_FALSE(r.ok()) << params;
    EXPECT_EQ(r.error().kind, engine::EngineErrorKind::InvalidParams) << params;
    // The whole message is compared, including the path at its end. The same bad fill is reported
    // at `style.fill` by one command and at `rule.style.fill` by the other, so the path follows
    // the caller's JSON.
    EXPECT_EQ(r.error().message, c.message) << params;
  }
}

TEST(FormatCellsCommand, WithoutStyleOpensTheDialog) {
  engine::Engine engine = styled_book();
  const engine::WorkbookPtr before = engine.documents[0].workbook;
  auto r = engine::engine_execute(engine, "home.formatCells", json::object());
  ASSERT_TRUE(r.ok());
  // Opening the dialog counts as success and is passed on as one UI effect. The workbook pointer
  // stays the same, so asking for the dialog edits nothing.
  ASSERT_EQ(engine.ui_effects.size(), 1u);
  EXPECT_EQ(engine.ui_effects[0].kind, engine::UiEffect::Kind::OpenDialog);
  EXPECT_EQ(engine.ui_effects[0].dialog, "formatCells");
  EXPECT_EQ(engine.ui_effects[0].params, json::object());
  EXPECT_EQ(engine.documents[0].workbook, before);
}

// Runs the same edit with the permission off and on, with a new engine for each pass so that the
// first can't affect the second. B1 starts without bold, so its flag tells whether the edit got
// through.
TEST(FormatCellsCommand, ProtectedSheetNeedsFormatCellsAllowed) {
  for (bool allowed : {false, true}) {
    engine::Engine engine = styled_book();
    auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
    model::SheetProtection protection;
    protection.format_cells = allowed;
    // Protection is set through make_sheet_mut on the copied workbook, before that copy is
    // installed in the engine.
    model::make_sheet_mut(wb->sheets[0]).protection = protection;
    engine.documents[0].workbook = std::move(wb);
    auto r = engine::engine_execute(engine, "home.formatCells",
                                    json::parse(R"({"range":"B1","style":{"font":{"bold":true}}})"));
    if (allowed) {
      ASSERT_TRUE(r.ok()) << engine::engine_error_display(r.error());
      EXPECT_TRUE(style_at_cell(engine, "B1").font.bold);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message, "The cell or chart you're trying to change is on a protected sheet.");
      EXPECT_FALSE(style_at_cell(engine, "B1").font.bold);
    }
  }
}
