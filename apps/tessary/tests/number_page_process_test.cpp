// The Format Cells dialog's numbers set the ways a person does: decimal
// places dragged sideways, clicked and typed over, and held to 0 to 30
// whatever the drag or the typing asks for; the sample, the number styles
// and a font size typed between its steps.

#include <gtest/gtest.h>

#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class NumberPageProcessTest : public RealInputTest {
 protected:
  // The decimal places the dialog holds once `done` holds for them.
  // -1 while no Format Cells dialog shows them.
  static int decimals_in(const Json& answer) {
    static const Json::json_pointer kDecimals("/result/dialog/values/nf/dec");
    return answer.contains(kDecimals) && answer.at(kDecimals).is_number() ? answer.at(kDecimals).get<int>()
                                                                          : -1;
  }
  int wait_decimals(const std::function<bool(int)>& done) {
    return decimals_in(wait_ui([&](const Json& a) { return done(decimals_in(a)); }));
  }
  // Starts the program with `input` in A1 shown by `format`, and opens
  // Format Cells on it with the keyboard.
  void open_format_cells_on(const std::string& input, const std::string& format) {
    ASSERT_TRUE(start());
    run_command(app(), "cell.set", {{"cell", "A1"}, {"input", input}});
    run_command(app(), "home.numberFormat", {{"range", "A1"}, {"format", format}});
    ASSERT_TRUE(x().click(cell_point("A1")));
    ASSERT_TRUE(x().key("ctrl+1"));
  }
  std::string dialog_code() { return inspect_ui()["dialog"]["values"]["style"]["num_fmt"]; }
  // The number painted right of `label` on its row, once it reads `shown`.
  Json field_beside(const std::string& label_text, const std::string& shown) {
    Json found;
    result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
      const Json* label = nullptr;
      for (const Json& run : result["texts"])
        if (run["text"] == label_text) label = &run;
      if (!label) return false;
      const double mid = ((*label)["rect"][1].get<double>() + (*label)["rect"][3].get<double>()) / 2;
      for (const Json& run : result["texts"]) {
        const Json& r = run["rect"];
        if (run["text"] == shown && r[0].get<double>() > (*label)["rect"][2].get<double>() &&
            r[1].get<double>() < mid && r[3].get<double>() > mid) {
          found = run;
          return true;
        }
      }
      return false;
    });
    return found;
  }
  Json decimals_field(const std::string& shown) { return field_beside("Decimal places:", shown); }
};

TEST_F(NumberPageProcessTest, DecimalPlacesAreDraggedAndTypedWithinTheirRange) {
  ASSERT_NO_FATAL_FAILURE(open_format_cells_on("1234.5", "Number"));
  ASSERT_EQ(wait_decimals([](int dec) { return dec == 2; }), 2) << inspect_ui()["dialog"].dump();
  ASSERT_EQ(dialog_code(), "0.00");

  // A quarter of a place per point dragged, held to the range at both ends.
  struct Drag {
    int points;
    int decimals;
    const char* shown_after;
  };
  const Drag drags[] = {{40, 12, "12"}, {200, 30, "30"}, {-40, 20, "20"}, {-400, 0, "0"}};
  std::string shown = "2";
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.points);
    const Json field = decimals_field(shown);
    ASSERT_FALSE(field.is_null()) << "no decimal places field showing " << shown;
    const WindowPoint from = centre_of(field);
    ASSERT_TRUE(x().drag(from, {from.x + d.points, from.y}));
    EXPECT_EQ(wait_decimals([&](int dec) { return dec == d.decimals; }), d.decimals);
    shown = d.shown_after;
    EXPECT_FALSE(decimals_field(shown).is_null()) << "the field does not show " << shown;
  }
  EXPECT_EQ(dialog_code(), "0");

  // A click takes the whole number, so what is typed replaces it.
  ASSERT_TRUE(x().click(centre_of(decimals_field("0"))));
  ASSERT_TRUE(x().type("7"));
  EXPECT_EQ(wait_decimals([](int dec) { return dec == 7; }), 7);
  EXPECT_EQ(dialog_code(), "0.0000000");
  ASSERT_TRUE(x().key("BackSpace"));
  ASSERT_TRUE(x().type("45"));
  EXPECT_EQ(wait_decimals([](int dec) { return dec == 30; }), 30) << "typed past the range";

  ASSERT_TRUE(x().key("Return"));
  const std::string thirty = "0." + std::string(30, '0');
  const Json a1 = wait_cell("A1", [&](const Json& c) { return c["style"]["num_fmt"] == thirty; });
  EXPECT_EQ(a1["style"]["num_fmt"], thirty) << a1.dump();
}

// Each number style is offered with 1234567.89 as that locale shows a cell's
// "#,##0.00", and picking one changes how the cells read at once.
TEST_F(NumberPageProcessTest, NumberStylesShowTheirOwnSeparators) {
  ASSERT_NO_FATAL_FAILURE(open_format_cells_on("1234567.89", "#,##0.00"));
  ASSERT_FALSE(wait_settled("Number style:").is_null()) << inspect_ui()["dialog"].dump();
  Json combo;
  result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
    for (const Json& run : result["texts"])
      if (run["text"].get<std::string>().starts_with("Automatic")) combo = run;
    return !combo.is_null();
  });
  ASSERT_FALSE(combo.is_null()) << "no number style combo";
  ASSERT_TRUE(x().click(centre_of(combo)));

  const char* const entries[] = {"Vietnamese (Vietnam) (1.234.567,89)",
                                 "English (United States) (1,234,567.89)"};
  for (const char* entry : entries)
    EXPECT_FALSE(wait_settled(entry).is_null()) << "no entry " << entry;
  const Json vietnamese = wait_settled(entries[0]);
  ASSERT_FALSE(vietnamese.is_null());
  ASSERT_TRUE(x().click(centre_of(vietnamese)));
  const Json a1 = wait_cell("A1", [](const Json& c) { return c["text"] == "1.234.567,89"; });
  EXPECT_EQ(a1["text"], "1.234.567,89") << a1.dump();
}

// The sample under "Sample" is the cell's value as the code shows it, in the
// interface font at a size of its own, coloured by the code's section.
TEST_F(NumberPageProcessTest, TheSampleShowsTheValueLargerAndInItsSectionColour) {
  ASSERT_NO_FATAL_FAILURE(open_format_cells_on("-1234.5", "#,##0.00;[Blue]-#,##0.00"));
  // The grid may paint the same text in the cell's own font.
  Json sample;
  result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
    for (const Json& run : result["texts"])
      if (run["text"] == "-1,234.50" && run["font"] == "ui") sample = run;
    return !sample.is_null();
  });
  ASSERT_FALSE(sample.is_null()) << "no sample painted";
  EXPECT_EQ(sample["size"], 15.0);
  EXPECT_EQ(sample["color"], "#0000ffff");
}

// The font size steps by whole points, and a size between the steps is typed
// into its number; what is typed is held to 6 to 72.
TEST_F(NumberPageProcessTest, AFontSizeBetweenTheStepsIsTyped) {
  ASSERT_NO_FATAL_FAILURE(open_format_cells_on("5", "General"));
  const Json alignment = wait_settled("Alignment");
  ASSERT_FALSE(alignment.is_null()) << inspect_ui()["dialog"].dump();
  Json font_tab;
  for (const Json& run : painted_texts())
    if (run["text"] == "Font" && run["rect"][0] > alignment["rect"][2] && run["rect"][1] == alignment["rect"][1])
      font_tab = run;
  ASSERT_FALSE(font_tab.is_null()) << "no Font tab beside Alignment";
  ASSERT_TRUE(x().click(centre_of(font_tab)));
  const std::string size_before = std::to_string(int(cell("A1")["style"]["font"]["size"].get<double>()));
  struct Typed {
    const char* text;
    double size;
  };
  const Typed typed[] = {{"10.5", 10.5}, {"200", 72}, {"3", 6}};
  std::string shown = size_before;
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    // Tab leaves the field, which then shows the value held to the range.
    if (&t != typed) ASSERT_TRUE(x().key("Tab"));
    const Json field = field_beside("Size", shown);
    ASSERT_FALSE(field.is_null()) << "no size field showing " << shown;
    ASSERT_TRUE(x().click(centre_of(field)));
    ASSERT_TRUE(x().key("ctrl+a"));
    ASSERT_TRUE(x().type(t.text));
    const Json ui = wait_ui([&](const Json& a) {
      return a["result"]["dialog"]["values"]["style"]["font"]["size"] == t.size;
    });
    EXPECT_EQ(ui["result"]["dialog"]["values"]["style"]["font"]["size"], t.size);
    shown = t.size == 10.5 ? "10.5" : std::to_string(int(t.size));
  }
  ASSERT_TRUE(x().key("Return"));
  const Json a1 = wait_cell("A1", [](const Json& c) { return c["style"]["font"]["size"] == 6.0; });
  EXPECT_EQ(a1["style"]["font"]["size"], 6.0) << a1.dump();
}

}  // namespace
}  // namespace tessary::testing
