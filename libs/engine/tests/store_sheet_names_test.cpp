// The watch list and the scenario list keep pointing at a sheet after it is
// renamed, and after that rename is undone or redone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/sheet/store_sheet_names.h"
#include "model/list_pruning.h"
#include "sheet_fixture.h"

namespace engine {
namespace {

using namespace sheetfix;
using ojson = nlohmann::ordered_json;

// Builds a workbook whose hidden names hold two JSON lists as string-literal formulas, renames
// sheets through engine commands and reads the lists back. Writing and reading mirror each other:
// as_literal quotes a text and doubles its inner quotes, and literals_text undoes both, so the
// tests compare parsed JSON and not formula text. scenarios_on gives the list for chosen sheet
// spellings, and as_written turns it into the form expected after a rewrite. The last test also
// calls the two store functions directly on a bare list of names.
std::string as_literal(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  return out + "\"";
}

// The text of string literals joined by "&".
std::string literals_text(std::string_view formula) {
  // Characters outside quotes, the joining & among them, are dropped. Inside, a doubled quote
  // gives one quote and a lone one ends the literal, so "a""b"&"c" reads as a"bc.
  std::string text;
  bool inside = false;
  for (size_t i = 0; i < formula.size(); ++i) {
    if (!inside) {
      inside = formula[i] == '"';
    } else if (formula[i] != '"') {
      text.push_back(formula[i]);
    } else if (i + 1 < formula.size() && formula[i + 1] == '"') {
      text.push_back('"');
      // Step past the second quote of the pair, or it would be taken for the end of the literal.
      ++i;
    } else {
      inside = false;
    }
  }
  return text;
}

// Null when no name matches exactly. The pointer leads into the book's own name list, so read it
// before running another command.
const model::DefinedName* store(const Engine& engine, std::string_view key) {
  for (const model::DefinedName& n : *book(engine).names) {
    if (n.name == key) return &n;
  }
  return nullptr;
}

json watch_list(const Engine& engine) {
  const model::DefinedName* n = store(engine, model::kWatchStoreName);
  return n ? json::parse(literals_text(n->formula)) : json();
}

// ordered_json compares objects field by field in sequence, so checks on this list cover field
// order as well as content.
ojson scenario_list(const Engine& engine) {
  const model::DefinedName* n = store(engine, "_qv_scenarios");
  return n ? ojson::parse(literals_text(n->formula)) : ojson();
}

const std::string kLongComment(300, 'x');  // the store then spans several literals

// Records come in two shapes, object and five-element array. The third sits on Sheet1, so a rename
// of Data must leave its sheet alone. The quotes in the first comment are escaped twice, once by
// JSON and once by the formula literal.
ojson scenarios_on(std::string_view first, std::string_view second) {
  return ojson::array({
      ojson{{"name", "Best"},
            {"sheet", first},
            {"changing", "B2"},
            {"values", {1.5}},
            {"comment", "say \"hi\""}},
      ojson::array({"Worst", second, "B2,B3", {nullptr, "x"}, kLongComment}),
      ojson{{"name", "Other"}, {"sheet", "Sheet1"}, {"changing", "A1"}, {"values", {true}}, {"comment", ""}},
  });
}

// The list as a rewrite stores it: every record as an object in field order.
ojson as_written(const ojson& list) {
  static constexpr const char* kFields[] = {"name", "sheet", "changing", "values", "comment"};
  ojson out = ojson::array();
  for (const ojson& record : list) {
    ojson object = ojson::object();
    // Position i of an array record holds field kFields[i], so element 1 of "Worst" becomes its
    // "sheet".
    for (size_t i = 0; i < 5; ++i) object[kFields[i]] = record.is_array() ? record[i] : record[kFields[i]];
    out.push_back(std::move(object));
  }
  return out;
}

Engine book_with_stores() {
  model::Workbook wb = sheets_named({"Sheet1", "Data"});
  // The entries cover a different letter case, no sheet at all, another sheet, a quoted name, and
  // a name that merely starts like Data.
  const json watches = {"data!B5", "B5", "Sheet1!A1", "'Data'!C3", "Datum!A1"};
  std::string scenario_formula;
  const std::string text = scenarios_on("DATA", "Data").dump();
  // Cut first and quote afterwards, so a doubled quote never falls across two literals. A piece
  // has at most 250 characters before its quotes are doubled.
  for (size_t i = 0; i < text.size(); i += 250) {
    if (i) scenario_formula += '&';
    scenario_formula += as_literal(text.substr(i, 250));
  }
  wb.names.mut() = {
      {std::string(model::kWatchStoreName), std::nullopt, as_literal(watches.dump()), "", true},
      {"_qv_scenarios", std::nullopt, scenario_formula, "Varnell Scenario Manager data", true},
  };
  return open(std::move(wb));
}

TEST(StoreSheetNames, RenameCarriesWatchesAndScenariosToTheNewName) {
  Engine engine = book_with_stores();
  ASSERT_TRUE(run(engine, "sheet.rename", {{"sheet", "Data"}, {"name", "My Data"}}));
  EXPECT_EQ(watch_list(engine), (json{"'My Data'!B5", "B5", "Sheet1!A1", "'My Data'!C3", "Datum!A1"}));
  EXPECT_EQ(scenario_list(engine), as_written(scenarios_on("My Data", "My Data")));
  const model::DefinedName* n = store(engine, "_qv_scenarios");
  ASSERT_TRUE(n);
  EXPECT_TRUE(n->hidden);
  EXPECT_EQ(n->comment, "Varnell Scenario Manager data");

  // Undo brings the old name back; the watch list, which undo keeps, follows it.
  ASSERT_TRUE(run(engine, "edit.undo"));
  // The first entry reads Data and not data as at the start: the list was rewritten from the new
  // name, not restored.
  EXPECT_EQ(watch_list(engine), (json{"Data!B5", "B5", "Sheet1!A1", "Data!C3", "Datum!A1"}));
  // Here undo does restore the stored text, with the DATA spelling and the array-shaped record.
  EXPECT_EQ(scenario_list(engine), scenarios_on("DATA", "Data"));
  ASSERT_TRUE(run(engine, "edit.redo"));
  EXPECT_EQ(watch_list(engine), (json{"'My Data'!B5", "B5", "Sheet1!A1", "'My Data'!C3", "Datum!A1"}));
  EXPECT_EQ(scenario_list(engine), as_written(scenarios_on("My Data", "My Data")));
}

TEST(StoreSheetNames, RenamingAnotherSheetOrUnreadableStoresChangeNothing) {
  Engine engine = book_with_stores();
  const std::vector<model::DefinedName> before = *book(engine).names;
  ASSERT_TRUE(run(engine, "sheet.rename", {{"sheet", "Sheet1"}, {"name", "Main"}}));
  EXPECT_EQ(watch_list(engine), (json{"data!B5", "B5", "Main!A1", "'Data'!C3", "Datum!A1"}));
  // One changed record causes the whole list to be written anew, so the array record turns into an
  // object although its sheet is still Data.
  EXPECT_EQ(scenario_list(engine),
            as_written(ojson::array({scenarios_on("DATA", "Data")[0], scenarios_on("DATA", "Data")[1],
                                     ojson{{"name", "Other"},
                                           {"sheet", "Main"},
                                           {"changing", "A1"},
                                           {"values", {true}},
                                           {"comment", ""}}})));
  // The store stays where it was among the names.
  EXPECT_EQ((*book(engine).names)[1].name, "_qv_scenarios");

  std::vector<model::DefinedName> damaged = {
      {std::string(model::kWatchStoreName), std::nullopt, "\"[\"\"Data!A1\"\"", "",
       true},  // no closing bracket
      {"_qv_scenarios", std::nullopt, "\"[{\"\"sheet\"\":\"\"Data\"\"}\"", "", true},
  };
  const std::vector<model::DefinedName> kept = damaged;
  // This renaming answers for every sheet name, so only the unreadable JSON can be the reason that
  // nothing changes.
  const SheetRenaming any = [](std::string_view) { return std::optional<std::string>("New"); };
  EXPECT_FALSE(rename_sheets_in_watch_store(damaged, any));
  EXPECT_FALSE(rename_sheets_in_scenario_store(damaged, any));
  EXPECT_EQ(damaged, kept);
}

}  // namespace
}  // namespace engine
