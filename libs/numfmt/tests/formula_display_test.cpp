/*
 * Checks the path of a formula between its stored form, with English names, "." decimals and ","
 * between arguments, and the form shown and typed in the interface, which may use Spanish names
 * and a decimal comma. Stored text is localized for display, typed text is parsed back, and the
 * editor tests run the whole commit of a cell. Names defined in the workbook or bound inside a
 * formula take part in both directions, because a translated function name must not collide with
 * them.
 */
#include <gtest/gtest.h>

#include "formula/parser.h"

#include <memory>

#include "formula/printer.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "numfmt/formula_display.h"
#include "test_support.h"

namespace numfmt {
namespace {

using testing_support::locale_of;

model::Workbook book_with_names(std::vector<std::string> names) {
  model::Workbook wb = model::new_workbook_model();
  // Each name is moved out of the by-value argument, and its formula is the constant "1", since
  // these tests depend on the names alone.
  for (std::string& n : names)
    wb.names.mut().push_back(model::DefinedName{std::move(n), std::nullopt, "1", "", false});
  return wb;
}

struct ShowCase {
  const char* stored;
  char32_t decimal;
  bool spanish;
  const char* shown;
};

TEST(FormulaDisplay, LocalizesStoredFormulas) {
  const model::Workbook wb = model::new_workbook_model();
  // With a decimal comma, arguments are separated by ";" and array columns by "\\", because "," is
  // taken. In LET(sum,1,SUM(sum)) the local name matches the function, so SUM is not translated,
  // while with x it becomes SUMA. The "_xludf." prefix is dropped from function names but not from
  // strings. Text that does not parse, or does not start with "=", is returned as stored.
  for (const ShowCase& c : {
           ShowCase{"=SUM(1.5,A1)", U',', false, "=SUM(1,5;A1)"},
           ShowCase{"={1,2;3,4}", U',', false, "={1\\2;3\\4}"},
           ShowCase{"={1.5,2}", U'.', true, "={1.5,2}"},
           ShowCase{"=IF(TRUE,SUM(A1:A3),0)", U'.', true, "=SI(VERDADERO,SUMA(A1:A3),0)"},
           ShowCase{"=IF(TRUE,SUM(A1:A3),0.5)", U',', true, "=SI(VERDADERO;SUMA(A1:A3);0,5)"},
           ShowCase{"=LET(sum,1,SUM(sum))", U'.', true, "=LET(sum,1,SUM(sum))"},
           ShowCase{"=LET(x,1,SUM(x))", U'.', true, "=LET(x,1,SUMA(x))"},
           ShowCase{"=LAMBDA(si,SUM(si))(1)", U'.', true, "=LAMBDA(si,SUMA(si))(1)"},
           ShowCase{"=_xludf.MYFUNC(1)", U'.', false, "=MYFUNC(1)"},
           ShowCase{"=_XLUDF.MYFUNC(1.5)", U',', false, "=MYFUNC(1,5)"},
           ShowCase{"=\"_xludf.x\"&_xludf.F()", U'.', false, "=\"_xludf.x\"&F()"},
           ShowCase{"=SUM(", U',', false, "=SUM("},
           ShowCase{"=SUM(", U'.', false, "=SUM("},
           ShowCase{"plain 1.5", U',', true, "plain 1.5"},
           ShowCase{"=1.5", U'·', false, "=1·5"},
           ShowCase{"=Sheet2!A1*2.5", U',', false, "=Sheet2!A1*2,5"},
       }) {
    EXPECT_EQ(localize_formula_text(c.stored, c.decimal, c.spanish, wb, 0), c.shown) << c.stored;
  }
}

TEST(FormulaDisplay, NamesInTheWorkbookKeepEnglish) {
  model::Workbook wb = book_with_names({"SUMA", "VERDADERO"});
  // SUM stays English because SUMA would now mean the defined name, and TRUE stays for the same
  // reason. IF has no such clash and becomes SI.
  EXPECT_EQ(localize_formula_text("=SUM(TRUE,IF(1,2))", U'.', true, wb, 0), "=SUM(TRUE,SI(1,2))");
  // Reading back: the defined name VERDADERO stays a name, SUMA stays SUMA.
  auto tree = parse_localized_formula("=SUMA(VERDADERO;FALSO)", U',', true, wb, 0);
  // The tree may be read only after a successful parse; the assertion stops the test before that
  // and prints the parser's message.
  ASSERT_TRUE(tree.ok()) << tree.error();
  EXPECT_EQ(formula::print_formula_string(tree.value()), "SUMA(VERDADERO,FALSE)");
}

TEST(FormulaDisplay, ParsesInterfaceText) {
  const model::Workbook wb = model::new_workbook_model();
  struct ParseCase {
    const char* typed;
    char32_t decimal;
    bool spanish;
    const char* stored;
  };
  // The printed formula has no leading "=". In the LET case "suma" is a local name, so the call
  // SUMA(suma) is kept and not turned into SUM.
  for (const ParseCase& c : {ParseCase{"=SUMA(A1:A3)", U'.', true, "SUM(A1:A3)"},
                             ParseCase{"=SI(VERDADERO;1,5;0)", U',', true, "IF(TRUE,1.5,0)"},
                             ParseCase{"=LET(suma;1;SUMA(suma))", U',', true, "LET(suma,1,SUMA(suma))"},
                             ParseCase{"={1\\2;3\\4}", U',', false, "{1,2;3,4}"}}) {
    auto tree = parse_localized_formula(c.typed, c.decimal, c.spanish, wb, 0);
    ASSERT_TRUE(tree.ok()) << c.typed << ": " << tree.error();
    EXPECT_EQ(formula::print_formula_string(tree.value()), c.stored) << c.typed;
  }
  EXPECT_FALSE(parse_localized_formula("=SUM(", U'.', false, wb, 0).ok());
}

TEST(FormulaDisplay, FunctionNamesWhileTyping) {
  model::Workbook wb = model::new_workbook_model();
  // The name is translated although the formula is still open. A name that is already Spanish
  // keeps the case in which it was typed.
  EXPECT_EQ(formula_input_for_display("=sum(", U'.', true, wb, 0), "=SUMA(");
  EXPECT_EQ(formula_input_for_display("=suma(", U'.', true, wb, 0), "=suma(");
  EXPECT_EQ(formula_input_for_display("=SUMAR.SI(", U',', true, wb, 0), "=SUMAR.SI(");
  EXPECT_EQ(formula_input_for_display("=sum(", U'.', false, wb, 0), "=sum(");
  EXPECT_EQ(formula_input_for_display("=SUM(1.5,", U',', false, wb, 0),
            "=SUM(1.5,");  // does not parse: as typed
  EXPECT_EQ(formula_input_for_display("=(", U',', true, wb, 0), "=(");
  model::Workbook named = book_with_names({"suma"});
  // The defined name is in lower case and still blocks the translation, so names are compared
  // without regard to case.
  EXPECT_EQ(display_function_name("SUM", true, named, 0), "SUM");
  EXPECT_EQ(display_function_name("sum", true, wb, 0), "SUMA");
}

TEST(FormulaDisplay, GridCacheFollowsTheStoredText) {
  model::Workbook wb = model::new_workbook_model();
  GridFormulaCache cache;
  EXPECT_EQ(grid_formula_text(cache, 1, 2, "=SUM(1.5)", U',', false, wb, 0), "=SUM(1,5)");
  EXPECT_EQ(cache.entries.size(), 1u);
  // A hit returns the remembered text, whatever the settings now are.
  EXPECT_EQ(grid_formula_text(cache, 1, 2, "=SUM(1.5)", U'.', false, wb, 0), "=SUM(1,5)");
  // The entry belongs to a cell and is checked against its stored text. A different text
  // recomputes it with the current settings and replaces it, so the count stays at one.
  EXPECT_EQ(grid_formula_text(cache, 1, 2, "=SUM(2.5)", U'.', false, wb, 0), "=SUM(2.5)");
  EXPECT_EQ(cache.entries.size(), 1u);
}

TEST(FormulaDisplay, FunctionHelp) {
  // Knows English names only, so a lookup for SUMA succeeds only if the name is turned into SUM
  // first.
  FunctionHelpLookup lookup = [](std::string_view name) -> std::optional<FunctionHelp> {
    if (name == "SUM") return FunctionHelp{"SUM(number1, [number2], ...)", "Adds numbers."};
    if (name == "PI") return FunctionHelp{"PI()", "Returns pi."};
    return std::nullopt;
  };
  EXPECT_EQ(function_signature_text("SUM", U',', false, lookup), "SUM(number1; [number2]; ...)");
  // Spanish wording needs both the Spanish setting and the decimal comma. With "." the English
  // help is shown, and the separators in the signature follow the decimal character in either
  // language.
  EXPECT_EQ(function_signature_text("SUM", U'.', true, lookup), "SUM(number1, [number2], ...)");
  EXPECT_EQ(function_signature_text("SUMA", U',', true, lookup), "SUMA(número1; [número2]; ...)");
  EXPECT_EQ(function_description_text("SUMA", U',', true, lookup), "Suma los números.");
  EXPECT_EQ(function_description_text("SUMA", U'.', true, lookup), "Adds numbers.");
  // PI is found by the lookup but has no Spanish wording, so the English text is used.
  EXPECT_EQ(function_description_text("PI", U',', true, lookup), "Returns pi.");
  EXPECT_EQ(function_description_text("NOPE", U'.', false, lookup), std::nullopt);
  EXPECT_EQ(spanish_function_docs().size(), 10u);
}

struct Editor {
  model::Workbook wb = model::new_workbook_model();
  // Gives write access to the first sheet, so that a test can place cells there before committing.
  model::Sheet& sheet() { return model::make_sheet_mut(wb.sheets[0]); }

  std::string commit(std::string_view typed, char32_t decimal, bool spanish, uint32_t row = 0,
                     uint32_t col = 0, std::string* format = nullptr) {
    core::Result<EditorInput> r = editor_text_to_input(typed, decimal, spanish, wb, 0, row, col);
    if (!r.ok()) return "error: " + r.error();
    if (format) *format = r.value().format.value_or("<none>");
    return r.value().text;
  }
};

TEST(EditorInput, Formulas) {
  core::ScopedLocaleOverride en(core::default_locale());
  Editor e;
  // The missing ")" is added as part of reading localized text. With "." and English names, as in
  // the next check, the text passes through with the parenthesis still open.
  EXPECT_EQ(e.commit("=SUM(1,5;2", U',', false), "=SUM(1.5,2)");
  EXPECT_EQ(e.commit("=SUM(1,2", U'.', false), "=SUM(1,2");
  EXPECT_EQ(e.commit("=SUMA(A1:A3)", U'.', true), "=SUM(A1:A3)");
  EXPECT_EQ(e.commit("=IF(A1;(B1", U',', false), "=IF(A1,(B1))");
  // A leading sign followed by something that is not a number makes a formula, and the "=" is
  // added.
  EXPECT_EQ(e.commit("-A1", U',', false), "=-A1");
  EXPECT_EQ(e.commit("=SUM(((((((((1", U',', false).rfind("error: ", 0), 0u);  // needs nine ")"
  // Eight missing parentheses are still added, which with the check above puts the limit at eight.
  EXPECT_EQ(e.commit("=SUM((((((((1", U',', false), "=SUM((((((((1))))))))");
}

// A formula the localized reading refuses is worded as the engine words
// one it refuses, lead-in and all, naming the problem in what was typed.
TEST(EditorInput, RefusedFormulasKeepTheirLeadIn) {
  core::ScopedLocaleOverride en(core::default_locale());
  Editor e;
  const struct {
    const char* typed;
    char32_t decimal;
    bool spanish;
  } cases[] = {{"=SUMA(1+)", U'.', true}, {"=SUMA(1;+)", U',', true}, {"=SUM(1;*2)", U',', false}};
  for (const auto& c : cases) {
    const std::string got = e.commit(c.typed, c.decimal, c.spanish);
    // Only the beginning is compared, because the rest of the message depends on the formula.
    EXPECT_EQ(got.rfind("error: " + std::string(formula::kFormulaProblemLeadIn), 0), 0u)
        << c.typed << ": " << got;
  }
}

TEST(EditorInput, StoredPrefixSurvivesAnUnchangedCommit) {
  Editor e;
  model::Formula f;
  // The stored text has no "=" but keeps its prefix, which the display leaves out.
  f.set_text("_xludf.MYFUNC(1.5)");
  model::sheet_set_cell(e.sheet(), 0, 0,
                        model::Cell{core::Value::number(1), model::make_formula(std::move(f)), 0});
  // The typed text equals what the cell displays, so the stored formula is kept with its prefix.
  // In the next check the text was edited, so it is parsed afresh and the prefix, which the user
  // never saw, is not restored.
  EXPECT_EQ(e.commit("=MYFUNC(1,5)", U',', false), "=_xludf.MYFUNC(1.5)");
  EXPECT_EQ(e.commit("=MYFUNC(1,5)+1", U',', false), "=MYFUNC(1.5)+1");
}

TEST(EditorInput, Values) {
  Editor e;
  model::Style text_style = model::style_default();
  text_style.num_fmt = core::SharedText("@");
  // The style goes through the workbook's table, and the cell refers to it by the returned index.
  // The cell at row 5, column 5 is used at the end of this test.
  const uint32_t text_fmt = model::intern_style(e.wb.styles.mut(), text_style);
  model::sheet_set_cell(e.sheet(), 5, 5, model::Cell{core::Value(), nullptr, text_fmt});
  {
    // The block ends this override before the German one below begins.
    core::ScopedLocaleOverride en(core::default_locale());
    // A typed number always comes with the format it implies, or General.
    const struct {
      const char* typed;
      const char* input;
      const char* format;
    } numbers[] = {{"1.5", "1.5", "General"}, {"5", "5", "General"},    {"1,234.5", "1234.5", "#,##0.00"},
                   {"12%", "0.12", "0%"},     {"abc", "abc", "<none>"}, {"'12", "'12", "<none>"}};
    // Quoted and plain text bring no format, which differs from a number that brings General. The
    // string is new for each case, so no format carries over from the one before.
    for (const auto& n : numbers) {
      std::string fmt;
      EXPECT_EQ(e.commit(n.typed, U'.', false, 0, 0, &fmt), n.input) << n.typed;
      EXPECT_EQ(fmt, n.format) << n.typed;
    }
    EXPECT_EQ(e.commit("+", U'.', false), "+");
    EXPECT_EQ(e.commit("", U'.', false), "");
  }
  core::ScopedLocaleOverride de(locale_of("de-DE"));
  std::string fmt;
  EXPECT_EQ(e.commit("1,5", U',', false, 0, 0, &fmt), "1.5");
  EXPECT_EQ(fmt, "General");
  EXPECT_EQ(e.commit("1.234,5", U',', false, 0, 0, &fmt), "1234.5");
  EXPECT_EQ(fmt, "#,##0.00");
  // In German this is not a number, but the stored input is read with the default separators and
  // would become 1234.5. The apostrophe keeps it as text.
  EXPECT_EQ(e.commit("1,234.5", U',', false, 0, 0, &fmt), "'1,234.5");  // a number only in the default locale
  EXPECT_EQ(fmt, "<none>");
  EXPECT_EQ(e.commit("Haus", U',', false), "Haus");
  EXPECT_EQ(e.commit("'1,5", U',', false), "'1,5");
  // The German word for true is not translated, so it stays text.
  EXPECT_EQ(e.commit("wahr", U',', false), "wahr");
  EXPECT_EQ(e.commit("=1+1", U',', false, 5, 5), "=1+1");  // a Text cell takes input literally
}

// The input a typed number commits reads back as the very number the typed
// text means, not its 15-digit General text: a typed time is the time
// TIME() makes, a fraction its whole quotient.
TEST(EditorInput, TypedNumbersArriveWithEveryDigit) {
  Editor e;
  const struct {
    const char* locale;
    char32_t decimal;
    const char* typed;
  } cases[] = {{"en-US", U'.', "12:30"},
               {"en-US", U'.', "1/2/2026 13:45"},
               {"en-US", U'.', "1 1/3"},
               {"en-US", U'.', "0.30000000000000004"},
               {"en-US", U'.', "12345678901234567890"},
               {"de-DE", U',', "12:30"},
               {"de-DE", U',', "1 1/3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    core::ScopedLocaleOverride locale(locale_of(c.locale));
    // The reference value is the typed text read directly in the user's locale. The committed
    // input is then read in the default locale, as stored input is.
    const core::ParsedInput meant = core::parse_input(c.typed, false, core::current_locale());
    ASSERT_TRUE(meant.value.is_number());
    const std::string input = e.commit(c.typed, c.decimal, false);
    const core::ParsedInput stored = core::parse_input_default(input, false);
    ASSERT_TRUE(stored.value.is_number()) << input;
    // The comparison is exact, with no tolerance. At 15 digits 0.30000000000000004 would come back
    // as 0.3, a different number, and the test would fail.
    EXPECT_EQ(stored.value.as_number(), meant.value.as_number()) << c.locale << ": " << input;
  }
}

}  // namespace
}  // namespace numfmt
