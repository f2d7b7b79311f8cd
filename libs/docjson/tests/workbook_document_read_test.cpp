#include <gtest/gtest.h>

#include <string>

#include "docjson/workbook_reader.h"
#include "docjson/workbook_text.h"
#include "model/cell_store_diff.h"
#include "record_fixtures.h"

namespace {

std::string document_of(const model::Workbook& wb) {
  core::Result<std::string> text = docjson::workbook_document(wb);
  EXPECT_TRUE(text.ok());
  return text.ok() ? *text : std::string();
}

TEST(WorkbookDocumentRead, WriteReadWriteGivesTheSameText) {
  const model::Workbook wb = docjson_test::rich_workbook();
  const std::string text = document_of(wb);
  core::Result<model::Workbook> back = docjson::workbook_from_json(text);
  ASSERT_TRUE(back.ok()) << back.error();
  ASSERT_EQ(back->sheets.size(), wb.sheets.size());
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    EXPECT_TRUE(model::diff_cell_stores(wb.sheets[i]->cells, back->sheets[i]->cells).empty()) << i;
    EXPECT_EQ(back->sheets[i]->name, wb.sheets[i]->name);
    EXPECT_EQ(back->sheets[i]->charts.size(), wb.sheets[i]->charts.size());
  }
  EXPECT_EQ(*back->names, *wb.names);
  EXPECT_EQ(back->styles->styles, wb.styles->styles);
  EXPECT_EQ(*back->theme, *wb.theme);
  EXPECT_EQ(back->calc, wb.calc);
  EXPECT_EQ(back->props, wb.props);
  EXPECT_EQ(document_of(*back), text);
}

TEST(WorkbookDocumentRead, RefusesWhatTheModelCannotHold) {
  model::Workbook wb = model::new_workbook_model();
  model::cell_store_set(wb.sheets[0].mut().cells, 0, 0, model::Cell{core::Value::number(1), nullptr, 0});
  const std::string good = document_of(wb);
  ASSERT_TRUE(docjson::workbook_from_json(good).ok());

  auto with = [&](std::string_view from, std::string_view to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    core::Result<model::Workbook> read = docjson::workbook_from_json(text);
    return read.ok() ? std::string("ok") : read.error();
  };
  EXPECT_EQ(docjson::workbook_from_json("").error(), "EOF while parsing a value at line 1 column 0");
  EXPECT_EQ(docjson::workbook_from_json("\xEF\xBB\xBF{}").error(), "expected value at line 1 column 1");
  EXPECT_EQ(docjson::workbook_from_json("{}").error(), "missing field `sheets` at line 1 column 2");
  EXPECT_EQ(docjson::workbook_from_json(good + "x").error().substr(0, 19), "trailing characters");
  EXPECT_EQ(docjson::workbook_from_json(good.substr(0, good.size() / 2)).error().substr(0, 9), "EOF while");
  // An active sheet past the last reads as the first.
  EXPECT_EQ(with("\"active_sheet\": 0", "\"active_sheet\": 9"), "ok");
  EXPECT_EQ(with("\"style\": 0", "\"style\": 5").substr(0, 41), "style 5 is past the style table's 1 style");
  EXPECT_EQ(with("\"names\": []",
                 R"("names": [{"name": "N", "scope": 3, "formula": "1", "comment": "", "hidden": false}])")
                .substr(0, 53),
            "the name `N` belongs to sheet 3, which does not exist");
}

TEST(WorkbookDocumentRead, EmptyCellsWithoutStyleAreNotKept) {
  model::Workbook wb = model::new_workbook_model();
  model::cell_store_set(wb.sheets[0].mut().cells, 4, 4, model::Cell{core::Value::number(1), nullptr, 0});
  std::string text = document_of(wb);
  const std::string number = "\"t\": \"Number\",\n                    \"v\": 1.0";
  const size_t at = text.find(number);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, number.size(), "\"t\": \"Empty\"");
  core::Result<model::Workbook> back = docjson::workbook_from_json(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->sheets[0]->cells.len(), 0u);
}

}  // namespace
