// A protected sheet whose protection does not allow editing objects keeps
// its charts, pictures, shapes and ink as they are: every command that
// would add, move, resize, format or delete one is refused with the message
// a locked cell gives, and changes nothing. Allowed, or unprotected, the same
// commands run.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::run_ok;

// A chart over A1:B3 and a rectangle; ids 1 and 2.
Engine engine_with_objects() {
  Engine engine = engine_with_blank();
  run_ok(engine, "range.setValues",
         {{"range", "A1"}, {"values", json::array({{"x", "y"}, {"a", 1}, {"b", 2}})}});
  run_ok(engine, "insert.chart", {{"range", "A1:B3"}, {"type", "column"}});
  run_ok(engine, "insert.shape", {{"kind", "rectangle"}, {"at", "E5"}, {"text", "box"}, {"line", "000000"}});
  return engine;
}

void protect(Engine& engine, bool allow_objects) {
  auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
  model::SheetProtection protection;
  protection.edit_objects = allow_objects;
  model::make_sheet_mut(wb->sheets[0]).protection = protection;
  engine.documents[0].workbook = std::move(wb);
}

TEST(ObjectProtection, ObjectEditsAreRefusedAsTheProtectionSays) {
  const Engine sample = engine_with_objects();
  const model::Sheet& sheet = *sample.documents[0].workbook->sheets[0];
  ASSERT_EQ(sheet.charts.size(), 1u);
  ASSERT_EQ(sheet.shapes.size(), 1u);
  const uint32_t chart = sheet.charts[0].id, shape = sheet.shapes[0].id;
  const struct {
    const char* command;
    json params;
    bool any_protection_refuses = false;  // a shape's text stays locked on every protected sheet
  } cases[] = {
      {"object.move", {{"kind", "chart"}, {"id", chart}, {"width", 300}}},
      {"object.move", {{"kind", "shape"}, {"id", shape}, {"at", "G9"}}},
      {"object.delete", {{"kind", "chart"}, {"id", chart}}},
      {"object.delete", {{"kind", "shape"}, {"id", shape}}},
      {"object.setAnchorMode", {{"kind", "chart"}, {"id", chart}, {"mode", "absolute"}}},
      {"chart.set", {{"chart", chart}, {"title", "Sales"}}},
      {"chart.delete", {{"chart", chart}}},
      {"chart.move", {{"chart", chart}, {"at", "H2"}}},
      {"chart.changeColors", {{"chart", chart}, {"palette", "monochrome"}}},
      {"chart.switchRowColumn", {{"chart", chart}}},
      {"shape.setText", {{"id", shape}, {"text", "changed"}}, true},
      {"arrange.bringForward", {{"kind", "shape"}, {"id", shape}}},
      {"insert.chart", {{"range", "A1:B3"}, {"type", "line"}}},
      {"insert.shape", {{"kind", "ellipse"}, {"at", "J2"}, {"text", ""}, {"line", "000000"}}},
      {"insert.textBox", {{"at", "J9"}, {"text", "note"}}},
      {"draw.stroke", {{"points", json::array({{10, 10}, {40, 40}})}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.params.dump());
    Engine locked = engine_with_objects();
    protect(locked, false);
    const auto before = locked.documents[0].workbook;
    CommandResult refused = engine_execute(locked, c.command, c.params);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, kProtectedSheetMessage);
    EXPECT_EQ(locked.documents[0].workbook, before);

    for (bool protected_but_allowed : {false, true}) {
      if (protected_but_allowed && c.any_protection_refuses) continue;
      Engine open = engine_with_objects();
      if (protected_but_allowed) protect(open, true);
      CommandResult ran = engine_execute(open, c.command, c.params);
      EXPECT_TRUE(ran.ok()) << protected_but_allowed << ": "
                            << (ran.ok() ? "" : engine_error_display(ran.error()));
    }
  }
}

}  // namespace
}  // namespace engine
