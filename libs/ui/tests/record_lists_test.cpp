/*
 * Checks the helpers that turn command, protected range, chart and printer records into display
 * texts or small JSON objects. They are called directly with hand-made records, without a
 * GuiState; one test also searches the command list of a real engine. Many rows pass values of the
 * wrong JSON type, which must give empty text or a plain line instead of an error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "ui/record_lists.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// A disabled record also gets a reason, as the search tests need both kinds.
engine::CommandInfo info(std::string id, std::string label, std::vector<std::string> menu,
                         bool enabled = true) {
  engine::CommandInfo i;
  i.id = std::move(id);
  i.label = std::move(label);
  i.menu = std::move(menu);
  i.enabled = enabled;
  if (!enabled) i.disabled_reason = "not now";
  return i;
}

TEST(RecordLists, CommandSearchTakesEnabledRecordsByLabelThenId) {
  const std::vector<engine::CommandInfo> infos = {
      info("home.bold", "Bold", {"Home", "Font"}),
      info("home.italic", "Italic", {"Home", "Font"}),
      info("format.boldAll", "Emphasise", {}),
      info("home.boldDisabled", "Bold Too", {"Home"}, false),
      info("view.zoom", "Zoom", {"View", "Zoom", "Zoom\xE2\x80\xA6"}),
  };
  struct Case {
    const char* query;
    size_t limit;
    std::vector<std::string> ids;
  };
  // Hits keep the order of the records. "bold" finds format.boldAll through its id alone, since
  // its label is "Emphasise", and leaves out the disabled record. An empty query matches every
  // enabled record until the limit is reached, and a limit of 0 gives no hits.
  const Case cases[] = {
      {"bold", 40, {"home.bold", "format.boldAll"}},
      {"", 40, {"home.bold", "home.italic", "format.boldAll", "view.zoom"}},
      {"", 2, {"home.bold", "home.italic"}},
      {"font", 40, {}},  // the menu path is not searched
      {"BOLD", 40, {}},  // the caller lower-cases the query
      {"zoom", 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<CommandSearchHit> hits = search_enabled_commands(infos, c.query, c.limit);
    std::vector<std::string> ids;
    for (const CommandSearchHit& hit : hits) ids.push_back(hit.id);
    EXPECT_EQ(ids, c.ids) << c.query << " " << c.limit;
  }
  std::vector<CommandSearchHit> zoom = search_enabled_commands(infos, "zoom", 40);
  ASSERT_EQ(zoom.size(), 1u);
  // The path joins all menu levels, including the last one with its ellipsis. The space after each
  // escaped separator matters: a hex digit there would be read as part of the escape.
  EXPECT_EQ(zoom[0],
            (CommandSearchHit{"view.zoom", "Zoom", "View \xE2\x80\xBA Zoom \xE2\x80\xBA Zoom\xE2\x80\xA6"}));
  EXPECT_EQ(search_enabled_commands(infos, "emph", 40)[0].menu_path, "");
}

TEST(RecordLists, CommandSearchStopsAtTheLimitOverTheRealCatalogue) {
  engine::Engine engine = engine::engine_new();
  // The commands are listed with a blank document open.
  engine::create_blank_document(engine);
  std::vector<engine::CommandInfo> infos = engine::list_command_infos(engine);
  std::vector<CommandSearchHit> all = search_enabled_commands(infos, "", 40);
  // Relies on the catalogue having at least 40 enabled commands.
  EXPECT_EQ(all.size(), 40u);
  for (const CommandSearchHit& hit : search_enabled_commands(infos, "bold", 40)) {
    std::string both = hit.id + " " + hit.label;
    // The cast is needed because tolower is undefined for negative values, which bytes of
    // non-ASCII labels can be where char is signed.
    for (char& c : both) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(both.find("bold"), std::string::npos) << hit.id;
  }
}

TEST(RecordLists, ProtectedRangeLines) {
  // Only a boolean true counts as a password, so "yes" adds no note, and "unlocked" shows only
  // beside a password. A title or range that is not text becomes empty, which leaves just the ": "
  // between them.
  const std::pair<Json, std::string> cases[] = {
      {Json{{"title", "Budget"}, {"range", "A1:B4"}}, "Budget: A1:B4"},
      {Json{{"title", "Budget"}, {"range", "A1:B4"}, {"password", true}}, "Budget: A1:B4 (password)"},
      {Json{{"title", "B"}, {"range", "C3"}, {"password", true}, {"unlocked", true}},
       "B: C3 (password, unlocked)"},
      {Json{{"title", "B"}, {"range", "C3"}, {"password", false}, {"unlocked", true}}, "B: C3"},
      {Json{{"title", "B"}, {"range", "C3"}, {"password", "yes"}}, "B: C3"},
      {Json{{"title", 4}, {"range", Json::array()}}, ": "},
      {Json::array(), ": "},
  };
  for (const auto& [range, line] : cases) EXPECT_EQ(protected_range_line(range), line) << range;
}

TEST(RecordLists, RecommendedChartTexts) {
  using Texts = std::array<std::string, 3>;
  // The order is type, subtype, label. The subtype 3 below becomes empty without affecting "pie",
  // while a value that is not an object gives three empty texts.
  EXPECT_EQ(type_subtype_label(Json{{"type", "bar"}, {"subtype", "stacked"}, {"label", "Stacked Bar"}}),
            (Texts{"bar", "stacked", "Stacked Bar"}));
  EXPECT_EQ(type_subtype_label(Json{{"type", "pie"}, {"subtype", 3}}), (Texts{"pie", "", ""}));
  EXPECT_EQ(type_subtype_label(Json("pie")), (Texts{"", "", ""}));
}

TEST(RecordLists, PrinterEntries) {
  EXPECT_EQ(printer_entry_json("Office", true), Json::parse(R"({"default":true,"name":"Office"})"));
  EXPECT_EQ(printer_entry_json("Lab", false), Json::parse(R"({"default":false,"name":"Lab"})"));
}

}  // namespace
}  // namespace ui
