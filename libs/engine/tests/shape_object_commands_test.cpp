// Shapes, icons and text boxes, and placing floating objects by kind and id.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/drawing.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::error_text;
using testing_support::run_ok;

// Looks only at the first sheet of the first document. `at` throws on a bad index instead of
// reading past the end. Call it again after a command, because a command can put another workbook
// in the document and leave an older reference behind.
const model::Shape& shape_at(const Engine& engine, size_t i) {
  return engine.documents[0].workbook->sheets[0]->shapes.at(i);
}

TEST(InsertShape, KindsSizesAndColours) {
  struct Case {
    json params;
    model::ShapeKind kind;
    float width;
    float height;
    model::Color fill;
  };
  // Theme colour 4 without a tint is the fill expected wherever a case gives no usable fill of its
  // own.
  const model::Color accent = model::Color::from_theme(4, 0);
  // An unknown kind or fill falls back to the default instead of failing the command. A line is
  // the one kind with a default height of 0. Width is held to at least 1 and height to at least 0,
  // so -5 by -5 gives 1 by 0. The value 1e39 is beyond the range of a float and still ends at the
  // cap of 10000.
  const Case cases[] = {
      {json::object(), model::ShapeKind::Rectangle, 144, 96, accent},
      {{{"kind", "Ellipse"}}, model::ShapeKind::Rectangle, 144, 96, accent},  // case matters
      {{{"kind", "oval"}}, model::ShapeKind::Ellipse, 144, 96, accent},
      {{{"kind", "icon"}}, model::ShapeKind::Rectangle, 144, 96, accent},
      {{{"kind", "line"}}, model::ShapeKind::Line, 144, 0, accent},
      {{{"kind", "line"}, {"height", 20}}, model::ShapeKind::Line, 144, 20, accent},
      {{{"kind", "textBox"}}, model::ShapeKind::TextBox, 144, 96, model::Color::from_rgb(0xFFFFFF)},
      {{{"fill", "#112233"}, {"width", 10.5}},
       model::ShapeKind::Rectangle,
       10.5f,
       96,
       model::Color::from_rgb(0x112233)},
      {{{"fill", "bogus"}}, model::ShapeKind::Rectangle, 144, 96, accent},
      // Sizes stay within what an object may have.
      {{{"width", -5}, {"height", -5}}, model::ShapeKind::Rectangle, 1, 0, accent},
      {{{"width", 1e39}, {"height", 1e39}}, model::ShapeKind::Rectangle, 10000, 10000, accent},
  };
  for (const Case& c : cases) {
    // Each case gets its own engine, so the new shape has id 1 and index 0 every time.
    Engine engine = engine_with_blank();
    EXPECT_EQ(run_ok(engine, "insert.shape", c.params), json({{"shape", 1}})) << c.params;
    const model::Shape& s = shape_at(engine, 0);
    EXPECT_EQ(s.kind, c.kind) << c.params;
    EXPECT_EQ(s.anchor.width, c.width) << c.params;
    EXPECT_EQ(s.anchor.height, c.height) << c.params;
    EXPECT_EQ(s.fill, c.fill) << c.params;
    EXPECT_EQ(s.format, model::ShapeFormat{}) << c.params;
  }
}

TEST(InsertShape, PlacementIdsTextBoxAndIcons) {
  Engine engine = engine_with_blank();
  // The first shape is inserted without `at`, so it must land on the selected cell. C3 is row 2,
  // column 2 when counted from 0.
  run_ok(engine, "selection.set", {{"range", "C3"}});
  run_ok(engine, "insert.shape", {{"text", "hi"}, {"mode", "absolute"}});
  // The text box command ignores the `kind` it is given, and an explicit `at` wins over the
  // selection.
  EXPECT_EQ(run_ok(engine, "insert.textBox", {{"kind", "arrow"}, {"at", "B2"}}), json({{"shape", 2}}));
  EXPECT_EQ(shape_at(engine, 0).anchor.cell, (core::CellRef{2, 2}));
  EXPECT_EQ(shape_at(engine, 0).anchor.mode, model::AnchorMode::Absolute);
  EXPECT_EQ(shape_at(engine, 0).text, "hi");
  EXPECT_EQ(shape_at(engine, 1).kind, model::ShapeKind::TextBox);
  EXPECT_EQ(shape_at(engine, 1).line, model::Color::from_rgb(0x808080));
  EXPECT_EQ(shape_at(engine, 1).anchor.cell, (core::CellRef{1, 1}));
  // A cell on a sheet that does not exist is an error. It does not fall back to the selection as a
  // missing `at` does.
  EXPECT_FALSE(engine_execute(engine, "insert.shape", {{"at", "Nope!A1"}}).ok());

  struct Icon {
    json params;
    const char* name;
    float size;
  };
  // Icons are square and their size is held between 8 and 1000, so 2 becomes 8 and 5000 becomes
  // 1000. Only a missing name gives "check"; an empty one is kept as it is.
  const Icon icons[] = {
      {json::object(), "check", 48}, {{{"size", 2}}, "check", 8},      {{{"size", 5000}}, "check", 1000},
      {{{"name", ""}}, "", 48},      {{{"name", "calc"}}, "calc", 48},
  };
  for (const Icon& c : icons) {
    const uint32_t id = run_ok(engine, "insert.icons", c.params)["shape"].get<uint32_t>();
    // The engine is shared by all icon cases and already holds two shapes, so the newest one is
    // read from the back and matched against the id the command returned.
    const model::Shape& s = engine.documents[0].workbook->sheets[0]->shapes.back();
    EXPECT_EQ(s.id, id);
    EXPECT_EQ(s.kind, model::ShapeKind::Icon);
    EXPECT_EQ(s.text, c.name) << c.params;
    EXPECT_EQ(s.anchor.width, c.size) << c.params;
    EXPECT_EQ(s.anchor.height, c.size) << c.params;
    EXPECT_EQ(s.anchor.dx, 4);
    EXPECT_EQ(s.fill, model::Color::from_theme(1, 0));
    EXPECT_EQ(s.line, model::Color::automatic());
  }
  testing_support::expect_type_refused(engine, "insert.icons", {{"name", 7}}, "name");
}

TEST(ShapeSetText, ChecksAndNoOpEdits) {
  Engine engine = engine_with_blank();
  // Ids follow the order of insertion and start at 1, while `shape_at` takes an index from 0, so
  // the shape with id 2 is read as `shape_at(engine, 1)`.
  run_ok(engine, "insert.textBox", {});                   // 1
  run_ok(engine, "insert.shape", {{"kind", "ellipse"}});  // 2
  run_ok(engine, "insert.shape", {{"kind", "line"}});     // 3
  run_ok(engine, "insert.icons", {{"name", "calc"}});     // 4
  const std::string prefix = "invalid parameters for `shape.setText`: ";
  struct Case {
    json params;
    std::string error;
  };
  // The id 4294967296 is 2^32, one more than 32 bits can hold, and must be refused rather than
  // wrapped to 0. The two long texts sit on either side of the limit: 32,768 characters fail and
  // 32,767 pass. Id 9 is well formed but belongs to no shape, so it gets a different message from
  // the malformed ids.
  const Case cases[] = {
      {{{"text", "x"}}, prefix + "`id` must be a text box id"},
      {{{"id", 3.5}, {"text", "x"}}, prefix + "`id` must be a text box id"},
      {{{"id", -1}, {"text", "x"}}, prefix + "`id` must be a text box id"},
      {{{"id", 4294967296ull}, {"text", "x"}}, prefix + "`id` must be a text box id"},
      {{{"id", 1}, {"text", 5}}, prefix + "`text` must be a string"},
      {{{"id", 1}, {"text", std::string(32768, 'a')}}, prefix + "`text` is longer than 32,767 characters"},
      {{{"id", 9}, {"text", "x"}}, prefix + "no such text box"},
      {{{"id", 3}, {"text", "x"}}, prefix + "the shape takes no text"},
      {{{"id", 4}, {"text", "x"}}, prefix + "the shape takes no text"},
      {{{"id", 2}, {"text", "Inside"}}, "(ok)"},
      {{{"id", 1}, {"text", std::string(32767, 'a')}}, "(ok)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_text(engine_execute(engine, "shape.setText", c.params)), c.error);
  // A closed shape shows words like a text box; a line's, an icon's glyph
  // name and so the shape's look stay as they were.
  EXPECT_EQ(shape_at(engine, 1).text, "Inside");
  // The refused edits must leave these two shapes alone. An icon keeps its glyph name in `text`,
  // so writing words there would change the picture.
  EXPECT_EQ(shape_at(engine, 2).text, "");
  EXPECT_EQ(shape_at(engine, 3).text, "calc");

  std::string wide;
  // The length limit counts characters and not bytes; a byte count would refuse this text, since
  // 60,000 is more than 32,767.
  for (int i = 0; i < 20000; ++i) wide += "\xE2\x82\xAC";  // 60,000 bytes, 20,000 characters
  run_ok(engine, "shape.setText", {{"id", 1}, {"text", wide}});
  EXPECT_EQ(shape_at(engine, 0).text, wide);
  // Setting the text a shape already has succeeds but adds no undo entry, so an undo never appears
  // to do nothing.
  const size_t undo = engine.documents[0].undo.size();
  EXPECT_EQ(run_ok(engine, "shape.setText", {{"id", 1}, {"text", wide}}), json());
  EXPECT_EQ(engine.documents[0].undo.size(), undo);
}

TEST(ObjectMove, SizesOffsetsRotationAndFlips) {
  Engine engine = engine_with_blank();
  run_ok(engine, "insert.shape", {{"at", "C3"}});
  struct Case {
    json params;
    float width, height, rotation;
  };
  // The cases run in order on one shape and build on each other: the 10000 by 10000 set by the
  // second case stays for all later ones, which give no size. Rotation is brought into the range
  // from 0 up to 360, so -90 becomes 270 and 720 becomes 0.
  const Case cases[] = {
      {{{"width", 0}, {"height", 0}}, 1, 0, 0},
      {{{"width", 20000}, {"height", 20000}}, 10000, 10000, 0},
      {{{"rotation", -90}}, 10000, 10000, 270},
      {{{"rotation", 720}}, 10000, 10000, 0},
      {{{"rotation", 45.5}}, 10000, 10000, 45.5f},
      {{{"rotation", 1e39}}, 10000, 10000, 0},  // infinite as a float
      {json::object(), 10000, 10000, 0},
  };
  for (const Case& c : cases) {
    // The cases are const, so each one is copied before the kind and id of the target are added.
    json params = c.params;
    params["kind"] = "shape";
    params["id"] = 1;
    EXPECT_EQ(run_ok(engine, "object.move", params), json()) << c.params;
    EXPECT_EQ(shape_at(engine, 0).anchor.width, c.width) << c.params;
    EXPECT_EQ(shape_at(engine, 0).anchor.height, c.height) << c.params;
    EXPECT_FLOAT_EQ(shape_at(engine, 0).format.rotation, c.rotation) << c.params;
  }
  // One field of the wrong type refuses the command even though the other fields are valid.
  EXPECT_EQ(error_text(engine_execute(
                engine, "object.move",
                {{"kind", "shape"}, {"id", 1}, {"flipH", true}, {"flipV", "yes"}, {"at", "B2"}})),
            "invalid parameters for `object.move`: `flipV` must be true or false");
  run_ok(engine, "object.move", {{"kind", "shape"}, {"id", 1}, {"flipH", true}, {"at", "B2"}});
  EXPECT_TRUE(shape_at(engine, 0).format.flip_h);
  EXPECT_FALSE(shape_at(engine, 0).format.flip_v);
  EXPECT_EQ(shape_at(engine, 0).anchor.cell, (core::CellRef{1, 1}));

  // Offsets reach back to the sheet's first column, never before it, and
  // never become infinite.
  run_ok(engine, "object.move", {{"kind", "shape"}, {"id", 1}, {"dx", -5}, {"dy", 3}});
  EXPECT_EQ(shape_at(engine, 0).anchor.dx, -5);
  EXPECT_EQ(shape_at(engine, 0).anchor.dy, 3);
  // From column B the offset can only reach back across column A, so -1e9 ends as a small negative
  // number. As a float 1e39 would be infinite, and it must end as a large finite number instead.
  run_ok(engine, "object.move", {{"kind", "shape"}, {"id", 1}, {"dx", -1e9}, {"dy", 1e39}});
  const model::Anchor& a = shape_at(engine, 0).anchor;
  EXPECT_LT(a.dx, 0);
  EXPECT_GT(a.dx, -1000);
  EXPECT_TRUE(std::isfinite(a.dy));
  EXPECT_GT(a.dy, 1e6);

  struct Refusal {
    json params;
    const char* error;
  };
  // Shape 1 exists, yet the kinds table and image do not find it, because the lookup goes by kind
  // as well as id. An id too large for 32 bits counts as not found, while a fraction is reported
  // as a malformed number.
  const Refusal refusals[] = {
      {{{"kind", "shape"}}, "invalid parameters for `object.move`: missing `id`"},
      {{{"kind", "shape"}, {"id", 1.5}},
       "invalid parameters for `object.move`: `id` must be a whole number (0 or more)"},
      {{{"kind", "table"}, {"id", 1}}, "invalid parameters for `object.move`: no such object"},
      {{{"kind", "image"}, {"id", 1}}, "invalid parameters for `object.move`: no such object"},
      {{{"kind", "shape"}, {"id", 99999999999ull}}, "invalid parameters for `object.move`: no such object"},
  };
  for (const Refusal& r : refusals)
    EXPECT_EQ(error_text(engine_execute(engine, "object.move", r.params)), r.error);
}

TEST(ObjectDeleteAndAnchorMode, KindsAndErrors) {
  Engine engine = engine_with_blank();
  run_ok(engine, "insert.shape", {});
  run_ok(engine, "insert.shape", {});
  // The id is checked before any lookup, so a fraction is an error even though a whole id that
  // matches no chart is quietly accepted below.
  EXPECT_EQ(error_text(engine_execute(engine, "object.delete", {{"kind", "chart"}, {"id", 5.5}})),
            "invalid parameters for `object.delete`: `id` must be a whole number (0 or more)");
  run_ok(engine, "object.delete", {{"kind", "chart"}, {"id", 1}});  // no chart 1: nothing happens
  EXPECT_EQ(engine.documents[0].workbook->sheets[0]->shapes.size(), 2u);
  run_ok(engine, "object.delete", {{"kind", "table"}, {"id", 1}});  // other kinds mean shapes
  ASSERT_EQ(engine.documents[0].workbook->sheets[0]->shapes.size(), 1u);
  // Deleting shape 1 does not renumber the other one, which keeps id 2 although it is now at index
  // 0.
  EXPECT_EQ(shape_at(engine, 0).id, 2u);

  const std::string prefix = "invalid parameters for `object.setAnchorMode`: ";
  struct Case {
    json params;
    std::string result;
  };
  // `anchorMode` is accepted as another spelling of `mode`. A missing kind gets the same message
  // as an unsupported one.
  const Case cases[] = {
      {{{"kind", "shape"}, {"id", 2}, {"mode", "absolute"}}, R"({"mode":"absolute"})"},
      {{{"kind", "shape"}, {"id", 2}, {"anchorMode", "moveOnly"}}, R"({"mode":"moveOnly"})"},
      {{{"kind", "slicer"}, {"id", 2}, {"mode", "absolute"}}, prefix + "kind must be chart, image or shape"},
      {{{"id", 2}, {"mode", "absolute"}}, prefix + "kind must be chart, image or shape"},
      {{{"kind", "shape"}, {"id", 2}, {"mode", "sideways"}},
       prefix + "mode must be moveAndSize, moveOnly or absolute"},
      {{{"kind", "shape"}, {"id", 7}, {"mode", "absolute"}}, prefix + "no such object"},
      {{{"kind", "shape"}, {"mode", "absolute"}}, prefix + "missing `id`"},
  };
  for (const Case& c : cases) {
    CommandResult r = engine_execute(engine, "object.setAnchorMode", c.params);
    // One expected string serves both outcomes: the dumped JSON result on success and the error
    // text on refusal.
    EXPECT_EQ(r.ok() ? r.value().dump() : error_text(r), c.result) << c.params;
  }
  // The second case was the last to succeed, so this also shows that the refused ones after it
  // changed nothing.
  EXPECT_EQ(shape_at(engine, 0).anchor.mode, model::AnchorMode::MoveOnly);
}

}  // namespace
}  // namespace engine
