// What a person reads for an engine failure: the reason after the command
// id as a sentence, parameters called by the fields that fill them, and no
// parameter named that the person cannot see.

#include <gtest/gtest.h>

#include <vector>

#include "ui/shown_error.h"

namespace ui {
namespace {

TEST(ShownError, ReasonsReadAsSentencesWithoutParameters) {
  const FieldName forecast[] = {{"confidence", "Confidence level (%):"},
                                {"timeline", "Timeline range (blank: first column of the selection):"}};
  const FieldName rename[] = {{"name", "Name:"}};
  struct Case {
    engine::EngineError error;
    std::vector<FieldName> fields;
    std::string shown;
  };
  const Case cases[] = {
      {engine::unavailable_error("edit.pasteSpecial", "the clipboard is empty"),
       {},
       "The clipboard is empty."},
      {engine::unavailable_error("review.nextComment", "there are no comments in this workbook"),
       {},
       "There are no comments in this workbook."},
      {engine::unavailable_error("pivot", "select a cell in a PivotTable (or pass `pivot`)"),
       {},
       "Select a cell in a PivotTable."},
      {engine::failed_error(
           "The reference isn't valid. Select a cell in a range with labeled columns, or pass `source`."),
       {},
       "The reference isn't valid. Select a cell in a range with labeled columns."},
      {engine::failed_error("Select a cell inside a table first, or pass `table`."),
       {},
       "Select a cell inside a table first."},
      {engine::output_occupied_error(
           "There's already data in Sheet1!D3. Do you want to replace it? (Run again "
           "with replace: true to overwrite.)"),
       {},
       "There's already data in Sheet1!D3. Do you want to replace it?"},
      {engine::invalid_params_error("data.forecastSheet", "`confidence` is not a number"),
       {std::begin(forecast), std::end(forecast)},
       "\xE2\x80\x9C"
       "Confidence level (%)\xE2\x80\x9D must be a number."},
      {engine::invalid_params_error("data.forecastSheet", "`timeline` is not a range"),
       {std::begin(forecast), std::end(forecast)},
       "\xE2\x80\x9CTimeline range\xE2\x80\x9D is not a range."},
      {engine::invalid_params_error("sheet.rename", "missing `name`"),
       {std::begin(rename), std::end(rename)},
       "Fill in \xE2\x80\x9CName\xE2\x80\x9D."},
      // No field of the window gives it: the person could not have.
      {engine::invalid_params_error("table.resize", "missing `range`"), {}, std::string(kNotGathered)},
      {engine::invalid_params_error(
           "data.filterBy", "no criterion: give `values`, `custom`, `top`, `aboveAverage`, or `clear`: true"),
       {},
       std::string(kNotGathered)},
      // What is quoted and no parameter stays, in quotes.
      {engine::invalid_params_error("insert.pivotTable", "no sheet named `Data`"),
       {},
       "No sheet named \xE2\x80\x9C"
       "Data\xE2\x80\x9D."},
      {engine::failed_error("expected `)`, found end of formula"),
       {},
       "Expected \xE2\x80\x9C)\xE2\x80\x9D, found end of formula."},
      {engine::no_workbook_error(), {}, "No workbook is open."},
      {engine::unknown_command_error("home.nope"), {}, "This command is not part of this program."},
      {engine::internal_error("edit.sort", "bad"),
       {},
       "Something went wrong (bad). The workbook was kept as it was."},
      // A sentence, perhaps a person's own, stays as written.
      {engine::failed_error("Only whole numbers, please"), {}, "Only whole numbers, please"},
      {engine::failed_error("no such chart"), {}, "No such chart."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown_error_text(c.error, c.fields), c.shown) << c.error.message;
    // The display text a channel answer carries reads the same.
    EXPECT_EQ(shown_error_text(engine::engine_error_display(c.error), c.fields), c.shown) << c.error.message;
  }
}

}  // namespace
}  // namespace ui
