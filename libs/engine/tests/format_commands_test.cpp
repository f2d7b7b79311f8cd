// The font, alignment, colour and number-format commands, run through the
// command layer, and their shared parameter readers.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/cells/format_cells_style.h"
#include "engine/cmd/format/format_commands.h"
#include "engine/cmd/format/format_params.h"
#include "engine/cmd/format/style_edits.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/protection.h"
#include "numfmt/format_presets.h"

using namespace testcells;
using nlohmann::json;

namespace {

// A1 holds `value` in a style changed by `change`; A1 is the active cell.
template <typename Change>
engine::Engine engine_with_a1(Change change, core::Value value = core::Value::number(1)) {
  model::Workbook wb = model::new_workbook_model();
  model::Style s = model::style_default();
  // The change is made before interning, because the cell stores an index into the style table and
  // not the style itself.
  change(s);
  put(wb, 0, "A1", model::Cell{std::move(value), nullptr, intern(wb, s)});
  engine::Engine engine = engine::engine_new();
  engine::add_document(engine, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  return engine;
}

engine::Engine plain_engine() {
  return engine_with_a1([](model::Style&) {});
}

// The lookup gives the effective style, so it also works for positions that hold no cell, such as
// Q3 after a whole row was filled. The reference belongs to the current workbook, so fetch it
// again after a command.
const model::Style& style_at(engine::Engine& engine, std::string_view a1) {
  const model::Workbook& wb = *engine.documents[0].workbook;
  const core::CellRef c = at(a1);
  return model::style_at(*wb.styles, model::cell_style_index(*wb.sheets[0], c.row, c.col));
}

using engine::testing_support::result_or_error;

}  // namespace

// Style edits work by index: copy the style, change the copy, intern it and return the index.
// Cells share styles through these indexes, so changing an entry in place would restyle unrelated
// cells.
TEST(StyleEdits, CopyChangeAndInternNeverAlterAStoredStyle) {
  model::StyleTable table = model::style_table_default();
  const uint32_t bold = engine::style_with_bold(table, 0);
  EXPECT_NE(bold, 0u);
  EXPECT_FALSE(table.styles[0].font.bold);
  const size_t size = table.styles.size();
  // Setting bold on a style that is already bold gives an equal style, so interning returns the
  // same index. The size check below confirms that the table didn't grow.
  EXPECT_EQ(
      engine::edit_style(table, bold,
                         [](model::Style& s) { engine::apply_style_flag(s, engine::StyleFlag::Bold, true); }),
      bold);
  EXPECT_EQ(engine::style_with_bold(table, 999), bold);  // past the end: style 0
  EXPECT_EQ(table.styles.size(), size);

  const uint32_t centred = engine::edit_style(
      table, 0, [](model::Style& s) { engine::apply_horizontal_align(s, model::HAlign::Center); });
  // Indenting a centred style also moves it to left alignment, so the step from indent 0 to 1
  // changes two members.
  const uint32_t indented =
      engine::edit_style(table, centred, [](model::Style& s) { engine::apply_indent_step(s, 1); });
  EXPECT_EQ(table.styles[indented].align.indent, 1);
  EXPECT_EQ(table.styles[indented].align.h, model::HAlign::Left);
  // At indent 0 a step down changes nothing, the centring included, so the index comes back
  // unchanged.
  EXPECT_EQ(engine::edit_style(table, centred, [](model::Style& s) { engine::apply_indent_step(s, -1); }),
            centred);

  model::Style patterned = model::style_default();
  patterned.fill =
      model::Fill{model::PatternType::Gray50, model::Color::from_rgb(1), model::Color::from_rgb(2)};
  const uint32_t p = model::intern_style(table, patterned);
  // The automatic colour clears the whole fill. The Gray50 pattern and the background colour go
  // too, not just the foreground.
  const uint32_t cleared = engine::edit_style(
      table, p, [](model::Style& s) { engine::apply_fill_color(s, model::Color::automatic()); });
  EXPECT_EQ(table.styles[cleared].fill, model::Fill{});
  // A `font` that isn't an object makes the patch unreadable. The style stays as it was, and
  // interning finds the existing entry.
  EXPECT_EQ(engine::edit_style(table, bold,
                               [](model::Style& s) {
                                 engine::apply_style_patch(s, json{{"font", 5}});
                               }),
            bold);
  const uint32_t link = engine::style_with_link_look(table, 0);
  EXPECT_EQ(table.styles[link].font.color, model::Color::from_theme(10, 0));
  EXPECT_EQ(table.styles[link].font.underline, model::Underline::Single);

  model::StyleTable empty;
  EXPECT_EQ(empty.styles.size(), 0u);
  // The table is empty, so index 3 is past the end and there is no style 0 to fall back on either.
  const uint32_t first = engine::style_with_bold(empty, 3);  // starts from the built-in default
  EXPECT_EQ(empty.styles[first].font.name, "Calibri");
}

// Without `on`, the new state is the opposite of what the active cell A1 has, and the whole range
// gets that one state. B2 isn't flipped by its own value.
TEST(ToggleCommands, TakeOnOrFlipTheActiveCell) {
  engine::Engine engine = engine_with_a1([](model::Style& s) { s.font.bold = true; });
  EXPECT_EQ(result_or_error(engine, "home.bold", {{"range", "A1:B2"}}), (json{{"on", false}}));
  EXPECT_FALSE(style_at(engine, "A1").font.bold);
  EXPECT_FALSE(style_at(engine, "B2").font.bold);
  // The text "true" is refused and not converted, and the cells keep their state.
  EXPECT_EQ(result_or_error(engine, "home.bold", {{"range", "A1:B2"}, {"on", "true"}}),
            (json{{"error", "invalid parameters for `home.bold`: `on` must be true or false"}}));
  EXPECT_FALSE(style_at(engine, "B2").font.bold);
  EXPECT_EQ(result_or_error(engine, "home.bold", {{"range", "A1:B2"}}), (json{{"on", true}}));
  EXPECT_TRUE(style_at(engine, "B2").font.bold);
  // An explicit `on` beats the flip. A1 and B2 are both bold by now, so a toggle would have
  // answered false.
  EXPECT_EQ(result_or_error(engine, "home.bold", {{"range", "B2"}, {"on", true}}), (json{{"on", true}}));

  engine::Engine sub = engine_with_a1([](model::Style& s) { s.font.vert = model::VertAlign::Subscript; });
  // Switching superscript off returns the text to the baseline even though the cell had subscript.
  EXPECT_EQ(result_or_error(sub, "home.superscript", {{"on", false}}), (json{{"on", false}}));
  EXPECT_EQ(style_at(sub, "A1").font.vert, model::VertAlign::Baseline);
  // Cells start out locked in the default style, so the first toggle unlocks A1.
  EXPECT_EQ(result_or_error(sub, "home.lockCell", json::object()), (json{{"on", false}}));
  EXPECT_FALSE(style_at(sub, "A1").protection.locked);
}

TEST(FontSizeCommands, StepsAlongTheLadder) {
  struct Case {
    float from;
    const char* id;
    json size;
  };
  // A step goes to the next size in its direction, so 8.5 goes down to 8 and 10.5 goes up to 11.
  // The ends are wide: below 8 comes 1 and above 96 comes 409, and both stay put when stepped
  // further. Sizes outside the limits are pulled in: 500 steps down to 409, while 0.5 steps up to
  // 8 and not to 1.
  const Case cases[] = {
      {8, "home.decreaseFontSize", 1},     {8.5f, "home.decreaseFontSize", 8},
      {1, "home.decreaseFontSize", 1},     {500, "home.decreaseFontSize", 409},
      {409, "home.decreaseFontSize", 96},  {96, "home.increaseFontSize", 409},
      {409, "home.increaseFontSize", 409}, {10.5f, "home.increaseFontSize", 11},
      {11, "home.increaseFontSize", 12},   {0.5f, "home.increaseFontSize", 8},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with_a1([&](model::Style& s) { s.font.size = c.from; });
    // The step is worked out from A1 alone and the result is written to the whole range. C1 has
    // the default size of 11, yet it ends with the size derived from A1.
    EXPECT_EQ(result_or_error(engine, c.id, {{"range", "A1:C1"}}), (json{{"size", c.size}}))
        << c.from << " " << c.id;
    EXPECT_EQ(style_at(engine, "C1").font.size, c.size.get<float>());
  }
}

TEST(FontSizeCommands, SetSizeRoundsToHalves) {
  struct Case {
    json size;
    json result;
    float stored;
  };
  // Accepted sizes go to the nearest half: 10.25 is 20.5 halves and rounds up to 10.5, while 10.2
  // is 20.4 halves and becomes 10. A null result stands for success. The refused rows expect 11,
  // the default size, which shows that nothing was stored.
  const Case cases[] = {
      {10.25, nullptr, 10.5f},
      {10.2, nullptr, 10},
      {409, nullptr, 409},
      {1, nullptr, 1},
      {0.5, {{"error", "The number must be between 1 and 409."}}, 11},
      {409.5, {{"error", "The number must be between 1 and 409."}}, 11},
      {"12", {{"error", "invalid parameters for `home.fontSize`: `size` must be a number"}}, 11},
  };
  for (const Case& c : cases) {
    engine::Engine engine = plain_engine();
    EXPECT_EQ(result_or_error(engine, "home.fontSize", {{"range", "A1"}, {"size", c.size}}), c.result)
        << c.size;
    EXPECT_EQ(style_at(engine, "A1").font.size, c.stored) << c.size;
  }
}

TEST(ColorCommands, ThemeColoursWithTintsAndFills) {
  engine::Engine engine = plain_engine();
  // The caller gives the tint as a fraction from -1 to 1 and the model stores thousandths, so
  // -0.25 becomes -250.
  EXPECT_EQ(result_or_error(engine, "home.fontColor",
                            {{"range", "A1:A2"}, {"color", {{"theme", 4}, {"tint", -0.25}}}}),
            json());
  EXPECT_EQ(style_at(engine, "A2").font.color, model::Color::from_theme(4, -250));
  // A theme colour without a tint gets tint 0. Setting a fill colour also makes the pattern solid,
  // since a colour without a pattern wouldn't be a fill.
  EXPECT_EQ(result_or_error(engine, "home.fillColor", {{"range", "A1"}, {"color", {{"theme", 5}}}}), json());
  EXPECT_EQ(
      style_at(engine, "A1").fill,
      (model::Fill{model::PatternType::Solid, model::Color::from_theme(5, 0), model::Color::automatic()}));
  // "none" puts the whole fill back to its default, pattern included.
  EXPECT_EQ(result_or_error(engine, "home.fillColor", {{"range", "A1"}, {"color", "none"}}), json());
  EXPECT_EQ(style_at(engine, "A1").fill, model::Fill{});
  EXPECT_EQ(result_or_error(engine, "home.fontColor", {{"range", "A1"}, {"color", "red"}}),
            (json{{"error",
                   "invalid parameters for `home.fontColor`: `color` must be a color: a hex text such as "
                   "\"FF0000\", \"auto\" or \"none\", or a theme color {theme: 0..11, tint: -1..1}"}}));
  // A whole row is formatted through its row setting, whatever its size.
  EXPECT_EQ(result_or_error(engine, "home.fillColor", {{"range", "A3:XFD3"}, {"color", "#FFFF00"}}), json());
  EXPECT_EQ(style_at(engine, "Q3").fill.fg, model::Color::from_rgb(0xFFFF00));
  // This range is four columns by 1,000,001 rows, about four million cells, and covers no full row
  // or column. It can't be stored as a row setting and is refused for its size. The error names
  // `format` and not the command that was run.
  EXPECT_EQ(result_or_error(engine, "home.fillColor", {{"range", "A1:D1000001"}, {"color", "#FFFF00"}}),
            (json{{"error", "invalid parameters for `format`: selection too large to format cell by cell"}}));
}

TEST(AlignmentCommands, PressingTheSameAlignmentAgainPutsGeneralBack) {
  engine::Engine engine = engine_with_a1([](model::Style& s) { s.align.h = model::HAlign::Center; });
  // With `on` false the command writes Center to B1 although A1 is centred already. Without `on`,
  // the next call finds A1 centred and puts General on the range.
  EXPECT_EQ(result_or_error(engine, "home.alignCenter", {{"range", "A1:B1"}, {"on", false}}), json());
  EXPECT_EQ(style_at(engine, "B1").align.h, model::HAlign::Center);
  EXPECT_EQ(result_or_error(engine, "home.alignCenter", {{"range", "A1:B1"}}), json());
  EXPECT_EQ(style_at(engine, "B1").align.h, model::HAlign::General);
  result_or_error(engine, "home.alignMiddle", {{"range", "A1"}});
  EXPECT_EQ(style_at(engine, "A1").align.v, model::VAlign::Center);
  // The indent is 0 already, so stepping down leaves both it and the General alignment alone. The
  // step up that follows turns General into Left, as an indent needs a side to count from.
  result_or_error(engine, "home.decreaseIndent", {{"range", "A1"}});
  EXPECT_EQ(style_at(engine, "A1").align.indent, 0);
  EXPECT_EQ(style_at(engine, "A1").align.h, model::HAlign::General);
  result_or_error(engine, "home.increaseIndent", {{"range", "A1"}});
  EXPECT_EQ(style_at(engine, "A1").align.h, model::HAlign::Left);

  struct Angle {
    json angle;
    int16_t rotation;
  };
  // The names are matched in exact case: "up" gives 90, but "UP" gives 0. Numbers are held to the
  // limit, so 120 becomes 90, and fractions are cut toward zero, so -45.9 becomes -45. Stacked
  // text is stored as 255, which lies outside the range of angles.
  for (const Angle& a :
       {Angle{"UP", 0}, Angle{"up", 90}, Angle{120, 90}, Angle{-45.9, -45}, Angle{"vertical", 255}}) {
    result_or_error(engine, "home.orientation", {{"range", "A1"}, {"angle", a.angle}});
    EXPECT_EQ(style_at(engine, "A1").align.rotation, a.rotation) << a.angle;
  }
  EXPECT_EQ(
      result_or_error(engine, "home.orientation", {{"range", "A1"}, {"angle", true}}),
      (json{{"error", "invalid parameters for `home.orientation`: `angle` must be a text or a number"}}));
  // The 255 left by the last case is still there, so the refused call didn't reset the rotation.
  EXPECT_EQ(style_at(engine, "A1").align.rotation, 255);
}

TEST(UnderlineCommands, KindsAndToggling) {
  engine::Engine engine =
      engine_with_a1([](model::Style& s) { s.font.underline = model::Underline::Double; });
  // The kind is matched in exact case too, so "Double" isn't read as the double underline and
  // Single is used. A1 has Double, which differs from Single, so the command switches the new kind
  // on and doesn't clear the line.
  EXPECT_EQ(result_or_error(engine, "home.underline", {{"range", "A1:A2"}, {"style", "Double"}}),
            (json{{"on", true}}));
  EXPECT_EQ(style_at(engine, "A2").font.underline, model::Underline::Single);
  EXPECT_EQ(result_or_error(engine, "home.underline", {{"range", "B1"}, {"style", "singleAccounting"}}),
            (json{{"on", true}}));
  EXPECT_EQ(style_at(engine, "B1").font.underline, model::Underline::SingleAccounting);
  engine::Engine twice = engine_with_a1([](model::Style& s) { s.font.underline = model::Underline::Double; });
  // This command has a fixed kind and takes no notice of `style`. A1 is double underlined already,
  // so the toggle switches it off.
  EXPECT_EQ(result_or_error(twice, "home.doubleUnderline", {{"range", "A1:A2"}, {"style", "single"}}),
            (json{{"on", false}}));
  EXPECT_EQ(style_at(twice, "A1").font.underline, model::Underline::None);
}

TEST(FormatCommands, ProtectedSheetsNeedTheFormatPermission) {
  for (bool allowed : {false, true}) {
    engine::Engine engine = plain_engine();
    auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
    model::SheetProtection protection;
    protection.format_cells = allowed;
    model::make_sheet_mut(wb->sheets[0]).protection = protection;
    // The pointer is copied and not moved, because the refused case compares the engine's workbook
    // with `wb` afterwards.
    engine.documents[0].workbook = wb;
    // A1 isn't bold, so this edit would change nothing, yet it is still refused on the protected
    // sheet. Permission doesn't depend on whether the style would differ.
    const json r = result_or_error(engine, "home.bold", {{"range", "A1"}, {"on", false}});
    if (allowed) {
      EXPECT_EQ(r, (json{{"on", false}}));
    } else {
      EXPECT_EQ(r, (json{{"error", "The cell or chart you're trying to change is on a protected sheet."}}));
      EXPECT_EQ(engine.documents[0].workbook, wb);
    }
  }
  // With no document open the command is turned down as unavailable, which is a different error
  // from bad parameters.
  engine::Engine none = engine::engine_new();
  EXPECT_EQ(result_or_error(none, "home.bold", json::object()),
            (json{{"error", "command `home.bold` is not available right now: no workbook open"}}));
}

TEST(NumberFormatCommands, DecimalStepsOnSectionedCodes) {
  struct Case {
    const char* code;
    core::Value value;
    const char* id;
    const char* result;
  };
  // The cases below keep just the pointer from c_str(), so this string has to outlive them.
  const std::string comma(engine::kCommaCode);
  // General has no decimals of its own, so the count comes from the value: 3.14159 shows five, and
  // one more gives six zeros. Text counts as none. In a written code each numeric section steps by
  // itself, so "[Red]0.00;[Blue]0" gets three and one. Quoted text, exponents and empty sections
  // are left alone.
  const Case cases[] = {
      {"General", core::Value::number(3.14159), "home.increaseDecimal", "0.000000"},
      {"General", core::Value::text("abc"), "home.increaseDecimal", "0.0"},
      {"General", core::Value::number(12), "home.decreaseDecimal", "0"},
      {"0.00", core::Value::number(1), "home.increaseDecimal", "0.000"},
      {"0.00", core::Value::number(1), "home.decreaseDecimal", "0.0"},
      {"0.0", core::Value::number(1), "home.decreaseDecimal", "0"},
      {"0", core::Value::number(1), "home.decreaseDecimal", "0"},
      {"0%", core::Value::number(1), "home.increaseDecimal", "0.0%"},
      {"#,##0", core::Value::number(1), "home.increaseDecimal", "#,##0.0"},
      {"[Red]0.00;[Blue]0", core::Value::number(1), "home.increaseDecimal", "[Red]0.000;[Blue]0.0"},
      {"0.00E+00", core::Value::number(1), "home.increaseDecimal", "0.000E+00"},
      {"0.00;;", core::Value::number(1), "home.decreaseDecimal", "0.0;;"},
      {"\"0.0 kg\"0.0", core::Value::number(1), "home.increaseDecimal", "\"0.0 kg\"0.00"},
      {comma.c_str(), core::Value::number(1), "home.increaseDecimal",
       R"(_(* #,##0.000_);_(* \(#,##0.000\);_(* "-"??.0_);_(@_))"},
      {comma.c_str(), core::Value::number(1), "home.decreaseDecimal",
       R"(_(* #,##0.0_);_(* \(#,##0.0\);_(* "-"??_);_(@_))"},
  };
  for (const Case& c : cases) {
    // The value matters for General, so it is placed in A1 along with the code. B1 is empty and
    // has the default format, so its result shows that the new code is derived from A1 and then
    // written to the whole range.
    engine::Engine engine =
        engine_with_a1([&](model::Style& s) { s.num_fmt = core::SharedText(c.code); }, c.value);
    EXPECT_EQ(result_or_error(engine, c.id, {{"range", "A1:B1"}}), json()) << c.code;
    EXPECT_EQ(style_at(engine, "B1").num_fmt.view(), c.result) << c.code << " " << c.id;
  }
}

TEST(NumberFormatCommands, PresetsCodesAndAccounting) {
  const std::string euro = numfmt::build_accounting_code(2, 4);
  const std::string dollar = numfmt::build_accounting_code(2, 1);
  struct Case {
    const char* id;
    json params;
    std::string code;
  };
  // When both are given, `code` wins over `format`. Preset names match in any letter case, and a
  // text that isn't a name is tried as a format code. For accounting, spaces around the symbol are
  // ignored, and an unknown or missing symbol falls back to the US code.
  const Case cases[] = {
      {"home.numberFormat", {{"code", "0.000"}, {"format", "Percentage"}}, "0.000"},
      {"home.numberFormat", {{"format", "Percentage"}}, "0.00%"},
      {"home.numberFormat", {{"format", "percentage"}}, "0.00%"},
      {"home.numberFormat", {{"format", "currency"}}, "\"$\"#,##0.00"},
      {"home.numberFormat", {{"format", "SHORT DATE"}}, "m/d/yyyy"},
      {"home.numberFormat", {{"format", "general"}}, "General"},
      {"home.numberFormat", {{"format", "0.00 \"kg\""}}, "0.00 \"kg\""},
      {"home.formatCells", {{"style", {{"num_fmt", "percentage"}}}}, "0.00%"},
      {"home.formatCells", {{"style", {{"num_fmt", "#,##0.0"}}}}, "#,##0.0"},
      {"home.numberFormat", {{"format", "0.0%"}}, "0.0%"},
      {"home.numberFormat", {{"format", "Currency"}}, "\"$\"#,##0.00"},
      {"home.numberFormat", {{"format", "Text"}}, "@"},
      {"home.percent", json::object(), "0%"},
      {"home.comma", json::object(), std::string(engine::kCommaCode)},
      {"home.accounting", {{"symbol", "\u20AC"}}, euro},
      {"home.accounting", {{"symbol", " $ "}}, dollar},
      {"home.accounting", {{"symbol", "XYZ"}}, std::string(engine::kUsAccountingCode)},
      {"home.accounting", json::object(), std::string(engine::kUsAccountingCode)},
  };
  for (const Case& c : cases) {
    engine::Engine engine = plain_engine();
    // The case is const, so its parameters are copied before the range is added. The messages
    // still print them as the table has them.
    json params = c.params;
    params["range"] = "A1";
    EXPECT_EQ(result_or_error(engine, c.id, params), json()) << c.id << " " << c.params;
    EXPECT_EQ(style_at(engine, "A1").num_fmt.view(), c.code) << c.id << " " << c.params;
  }
  // Index 4 is the number passed to build_accounting_code for the euro code above. If the presets
  // were reordered, this line would show why that expectation no longer holds.
  EXPECT_EQ(numfmt::currency_presets()[4].label, "\u20AC Euro (\u20AC 123)");
  // A text that is neither a preset's name nor a readable code changes nothing.
  struct Refused {
    const char* id;
    const char* parameter;
    json params;
  };
  // An unreadable `code` is refused even when a valid `format` comes with it, so there is no
  // fallback from one to the other. For home.formatCells the error names the inner member
  // `num_fmt`, not `style`.
  const Refused refused[] = {
      {"home.numberFormat", "format", {{"format", "curency"}}},
      {"home.numberFormat", "code", {{"code", "curency"}, {"format", "Currency"}}},
      {"home.formatCells", "num_fmt", {{"style", {{"num_fmt", "curency"}}}}},
  };
  for (const auto& [id, parameter, params] : refused) {
    engine::Engine plain = plain_engine();
    const engine::WorkbookPtr before = plain.documents[0].workbook;
    json given = params;
    given["range"] = "A1";
    EXPECT_EQ(result_or_error(plain, id, given),
              (json{{"error", std::string("invalid parameters for `") + id + "`: `" + parameter +
                                  "`: number format `curency` is neither a format name (General, Number, "
                                  "Currency, Accounting, Comma, Percentage, Short Date, Long Date, Time, "
                                  "Fraction, Scientific, Text) nor a format code: `c` is not a format "
                                  "character; put text in double quotes (\"c\")"}}))
        << id << " " << params;
    EXPECT_EQ(plain.documents[0].workbook, before) << id;
  }
  engine::Engine engine = plain_engine();
  // A value of the wrong type fails earlier, with a short type message in place of the list of
  // format names.
  EXPECT_EQ(result_or_error(engine, "home.numberFormat", {{"format", 5}}),
            (json{{"error", "invalid parameters for `home.numberFormat`: `format` must be a text"}}));
  // Codes the grammar reads whole are taken.
  for (const char* code :
       {"0.00 \"kg\"", "0.00\\k\\g", "[Red]0.00;[Blue]-0.00", "yyyy-mm-dd hh:mm AM/PM", "General"})
    EXPECT_EQ(result_or_error(engine, "home.numberFormat", {{"range", "A1"}, {"code", code}}), json())
        << code;
}

// Every command that takes a number format reads it one way: a preset's name
// in any letter case is that preset, a code is taken when the grammar reads
// it whole, and anything else is refused, naming the parameter, with nothing
// changed.
TEST(NumberFormatCommands, EveryCommandTakingAFormatReadsNamesAndRefusesTheUnreadable) {
  struct EntryPoint {
    const char* id;
    json params;
    const char* format_at;  // where the format goes in `params`
  };
  // home.numberFormat is listed twice because it takes a format under two parameters. A new
  // command that accepts a number format belongs in this table, so that it is held to the same
  // reading.
  const EntryPoint entry_points[] = {
      {"cell.set", {{"cell", "A1"}, {"input", "12.5"}}, "/format"},
      {"range.fill", {{"range", "A1:B2"}, {"input", "12.5"}}, "/format"},
      {"home.numberFormat", {{"range", "A1"}}, "/format"},
      {"home.numberFormat", {{"range", "A1"}}, "/code"},
      {"home.formatCells", {{"range", "A1"}}, "/style/num_fmt"},
  };
  auto with_format = [](const EntryPoint& e, const std::string& format) {
    json params = e.params;
    // Indexing with a JSON pointer creates missing levels on the way. For "/style/num_fmt" the
    // parameters have no `style` yet, and this line adds that object together with its member.
    params[json::json_pointer(e.format_at)] = format;
    return params;
  };
  const std::pair<std::string, std::string> taken[] = {
      {"currency", engine::preset_format_code("Currency")},
      {"CURRENCY", engine::preset_format_code("Currency")},
      {"short date", "m/d/yyyy"},
      {"Scientific", "0.00E+00"},
      {"accounting", engine::accounting_format_code(std::nullopt)},
      {"#,##0.0 \"kg\"", "#,##0.0 \"kg\""},
      {"[Blue]0;[Red]-0", "[Blue]0;[Red]-0"},
  };
  for (const EntryPoint& e : entry_points) {
    for (const auto& [given, code] : taken) {
      // A1 starts empty, and the engine is rebuilt for each pair so that no format carries over
      // from the one before. The commands answer differently on success, so the check is just that
      // there is no `error` member.
      engine::Engine engine = engine_with_a1([](model::Style&) {}, core::Value());
      EXPECT_FALSE(result_or_error(engine, e.id, with_format(e, given)).contains("error"))
          << e.id << " " << given;
      EXPECT_EQ(style_at(engine, "A1").num_fmt.view(), code) << e.id << " " << given;
    }
    // These fail for different reasons: a misspelt name, a preset name with an extra word, and a
    // code with unquoted text. The second shows that a name has to match whole, not just at its
    // start.
    for (const char* unreadable : {"curency", "Currency Euro", "0.0 kg"}) {
      engine::Engine engine = engine_with_a1([](model::Style&) {}, core::Value());
      const engine::WorkbookPtr before = engine.documents[0].workbook;
      const json answer = result_or_error(engine, e.id, with_format(e, unreadable));
      // The last part of the pointer is the name the error must use, so "/style/num_fmt" is
      // reported as `num_fmt`.
      const std::string parameter = json::json_pointer(e.format_at).back();
      const std::string expected_start = std::string("invalid parameters for `") + e.id + "`: `" + parameter +
                                         "`: number format `" + unreadable + "` is neither a format name (";
      ASSERT_TRUE(answer.contains("error")) << e.id << " " << unreadable;
      EXPECT_TRUE(answer["error"].get<std::string>().starts_with(expected_start)) << answer["error"];
      EXPECT_NE(answer["error"].get<std::string>().find("is not a format character"), std::string::npos)
          << answer["error"];
      // For cell.set and range.fill this also means that the input 12.5 wasn't written: a bad
      // format refuses the whole command. The undo list has to stay empty too, or the user would
      // get an undo step that does nothing.
      EXPECT_EQ(engine.documents[0].workbook, before) << e.id << " " << unreadable;
      EXPECT_TRUE(engine.documents[0].undo.empty()) << e.id << " " << unreadable;
    }
  }
}
