#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/number_locale.h"
#include "harness.h"
#include "toolkit/drag_number.h"

namespace tk {
namespace {

using testing::Harness;

// A field at the top left of the window, its value kept between frames the
// way a caller keeps it.
struct NumberField {
  Harness h;
  double value = 0;
  int changes = 0;
  TypedNumber typed = TypedNumber::EachChange;
  void frame(std::vector<Event> events = {}) {
    h.frame(std::move(events), [&](Ui& ui) {
      std::string shown = std::to_string(value);
      if (std::optional<double> v = drag_number(ui, Id::make("n"), shown, value, 120, 0.5, typed)) {
        value = *v;
        ++changes;
      }
    });
  }
  // Drawn once, then clicked: the field has the focus, its number selected.
  void focus_by_click() {
    frame();
    frame({Harness::move({30, 8}), Harness::press({30, 8}), Harness::release({30, 8})});
    frame();
  }
};

TEST(DragNumber, SidewaysDragChangesByHalfPerPoint) {
  struct Case {
    double start;
    float dx;
    double expected;
  };
  for (const Case& c : {Case{0, 20, 10}, Case{4, -10, -1}, Case{1.5, 7, 5}}) {
    NumberField f;
    f.value = c.start;
    f.frame();
    f.frame({Harness::move({40, 8}), Harness::press({40, 8})});
    // Past the click threshold the drag counts from where the press began,
    // also when the pointer wanders up and down.
    f.frame({Harness::move({40 + c.dx / 2, 12})});
    f.frame({Harness::move({40 + c.dx, 4})});
    EXPECT_DOUBLE_EQ(f.value, c.expected) << c.start << " " << c.dx;
    f.frame({Harness::release({40 + c.dx, 4})});
    EXPECT_DOUBLE_EQ(f.value, c.expected);
    EXPECT_FALSE(f.h.ctx.has_focus(Id::make("n"))) << "a drag does not start typing";
  }
}

// A frame that comes late reads the drag's last move with its release:
// the value follows the pointer to where the button came up.
TEST(DragNumber, TheLastMoveReadWithTheReleaseCounts) {
  NumberField f;
  f.value = 4;
  f.frame();
  f.frame({Harness::move({40, 8}), Harness::press({40, 8})});
  f.frame({Harness::move({50, 8})});
  ASSERT_DOUBLE_EQ(f.value, 9);
  f.frame({Harness::move({70, 8}), Harness::release({70, 8})});
  EXPECT_DOUBLE_EQ(f.value, 19);
}

// A field that acts at once takes the typed number only when it is
// committed: never 2 and 20 on the way to 200, and nothing after Escape.
TEST(DragNumber, AFieldThatActsAtOnceTakesTheNumberWhenCommitted) {
  struct Case {
    const char* ending;
    std::vector<Event> keys;
    double expected;
  };
  const Case cases[] = {
      {"Enter", {Harness::key(Key::Enter)}, 200},
      {"a press elsewhere",
       {Harness::move({300, 300}), Harness::press({300, 300}), Harness::release({300, 300})},
       200},
      {"Escape", {Harness::key(Key::Escape)}, 8},
  };
  for (const Case& c : cases) {
    NumberField f;
    f.typed = TypedNumber::OnCommit;
    f.value = 8;
    f.focus_by_click();
    for (const char* digit : {"2", "0", "0"}) {
      f.frame({Harness::text(digit)});
      EXPECT_EQ(f.changes, 0) << c.ending << ": took the digits typed so far";
    }
    f.frame(c.keys);
    f.frame();
    f.frame();
    EXPECT_DOUBLE_EQ(f.value, c.expected) << c.ending;
    EXPECT_LE(f.changes, 1) << c.ending;
  }
}

TEST(DragNumber, ClickThenTypeReplacesTheNumber) {
  NumberField f;
  f.value = 8;
  f.focus_by_click();
  ASSERT_TRUE(f.h.ctx.has_focus(Id::make("n")));
  f.frame({Harness::text("1")});
  EXPECT_DOUBLE_EQ(f.value, 1) << "the whole number was selected";
  // A half-typed number leaves the value and the draft alone.
  f.frame({Harness::text("2")});
  EXPECT_DOUBLE_EQ(f.value, 12);
  f.frame({Harness::text("e")});
  EXPECT_DOUBLE_EQ(f.value, 12);
  f.frame({Harness::text("2")});
  EXPECT_DOUBLE_EQ(f.value, 1200);
  // Dragging over the focused field selects text instead of changing it.
  int before = f.changes;
  f.frame({Harness::move({20, 8}), Harness::press({20, 8})});
  f.frame({Harness::move({80, 8})});
  f.frame({Harness::release({80, 8})});
  EXPECT_EQ(f.changes, before);
}

// A frame that comes late holds the last digits and the key that ends the
// edit together: the number typed is still the value.
TEST(DragNumber, DigitsTypedInTheFrameThatEndsTheEditCount) {
  struct Case {
    std::vector<std::string> earlier;  // typed in frames of their own first
    std::string last;                  // typed in the frame of the Return that ends it
    double expected;
  };
  for (const Case& c : {Case{{}, "500", 500}, Case{{"5", "0"}, "0", 500}, Case{{"4"}, "2", 42}}) {
    SCOPED_TRACE(c.last);
    NumberField f;
    f.value = 8;
    f.focus_by_click();
    ASSERT_TRUE(f.h.ctx.has_focus(Id::make("n")));
    for (const std::string& digits : c.earlier) f.frame({Harness::text(digits)});
    std::vector<Event> late;
    for (char digit : c.last) late.push_back(Harness::text(std::string(1, digit)));
    late.push_back(Harness::key(Key::Enter));
    f.frame(std::move(late));
    f.frame();
    EXPECT_FALSE(f.h.ctx.has_focus(Id::make("n")));
    EXPECT_DOUBLE_EQ(f.value, c.expected);
  }
}

// A field reads what is typed as a cell of the region would: "12a" is the
// time 12 AM there too; a number too large to hold reads as infinite.
TEST(DragNumber, TypedTexts) {
  struct Case {
    std::string_view text;
    std::optional<double> read;
  };
  for (const Case& c : {Case{"12.5", 12.5}, Case{" -3 ", -3}, Case{"+7", 7}, Case{"1e3", 1000}, Case{"", {}},
                        Case{"-", {}}, Case{"1e", {}}, Case{"12x", {}}, Case{"++1", {}}, Case{"1 2", {}},
                        Case{"12,000", 12000}, Case{"25%", 0.25}, Case{"$1,234.50", 1234.5}}) {
    EXPECT_EQ(read_typed_number(c.text), c.read) << c.text;
  }
  std::optional<double> huge = read_typed_number("1e400");
  ASSERT_TRUE(huge);
  EXPECT_TRUE(std::isinf(*huge));
}

// Under a region that writes "0,8" the field reads that and its groups, as
// a cell there does; the shown value takes the region's mark.
TEST(DragNumber, TheRegionsDecimalMark) {
  for (const char* tag : {"fr-FR", "pl-PL"}) {
    std::optional<core::NumberLocale> region = core::locale_from_tag(tag);
    ASSERT_TRUE(region);
    const core::ScopedLocaleOverride in_force(*region);
    struct Case {
      std::string_view text;
      std::optional<double> read;
    };
    for (const Case& c : {Case{"0,8", 0.8}, Case{" -12,5 ", -12.5}, Case{"1000,5", 1000.5}, Case{"3", 3},
                          Case{"1,2,3", {}}, Case{"1,2.3", {}}, Case{",", {}}})
      EXPECT_EQ(read_typed_number(c.text), c.read) << c.text << " in " << tag;
    EXPECT_EQ(with_decimal_mark("0.7"), "0,7");
    EXPECT_EQ(with_decimal_mark("12"), "12");
  }
}

}  // namespace
}  // namespace tk
