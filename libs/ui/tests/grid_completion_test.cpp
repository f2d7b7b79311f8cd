// The formula editor's pop-up: the signature tip and its bold argument, the
// separators of each locale, and the pop-up shown while a formula is typed.

#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "ui/grid/completion_popup.h"
#include "ui/grid/editor.h"

namespace ui::grid {
namespace {

using testing::GridWindow;

std::string tip_text(const std::vector<FunctionTipPart>& parts) {
  std::string out;
  for (const FunctionTipPart& p : parts) out += p.bold ? "[" + p.text + "]" : p.text;
  return out;
}

TEST(FunctionTip, TheCurrentArgumentIsBold) {
  struct Case {
    const char* signature;
    char32_t decimal;
    size_t current;
    const char* shown;
  };
  const Case cases[] = {
      {"IF(logical_test, [value_if_true], [value_if_false])", U'.', 1,
       "IF(logical_test, [[value_if_true]], [value_if_false])"},
      {"IF(logical_test, [value_if_true], [value_if_false])", U'.', 0,
       "IF([logical_test], [value_if_true], [value_if_false])"},
      // Past the last parameter the last stays bold.
      {"IF(logical_test, [value_if_true], [value_if_false])", U'.', 7,
       "IF(logical_test, [value_if_true], [[value_if_false]])"},
      // A comma decimal separator splits at "; ".
      {"IF(logical_test; [value_if_true]; [value_if_false])", U',', 2,
       "IF(logical_test; [value_if_true]; [[value_if_false]])"},
      {"IF(logical_test, [value_if_true], [value_if_false])", U',', 1,
       "IF([logical_test, [value_if_true], [value_if_false]])"},
      // A repeating parameter is bold at its own index and every later one.
      {"SUM(number1, [number2], ...)", U'.', 5, "SUM(number1, [number2], [...])"},
      {"SUM(number1, [number2], ...)", U'.', 1, "SUM(number1, [[number2]], ...)"},
      // The list splits at every separator, brackets or not.
      {"SUM(number1, [number2, ...])", U'.', 4, "SUM(number1, [number2, [...]])"},
      {"PI()", U'.', 0, "PI()"},
      {"NOW", U'.', 0, "NOW()"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tip_text(function_tip_parts(c.signature, c.decimal, false, c.current)), c.shown) << c.signature;
}

TEST(FunctionTip, TheNameIsShownInTheInterfacesLanguage) {
  const auto parts = function_tip_parts("IF(logical_test, [value_if_true])", U',', true, 0);
  ASSERT_FALSE(parts.empty());
  EXPECT_EQ(parts[0].text, "SI(");
}

TEST(FunctionTip, HelpComesFromTheFunctionListAndTheEvaluatorsOwnForms) {
  auto sum = worksheet_function_help("SUM");
  ASSERT_TRUE(sum);
  EXPECT_EQ(sum->signature.rfind("SUM(", 0), 0u);
  EXPECT_FALSE(sum->description.empty());
  auto iff = worksheet_function_help("IF");
  ASSERT_TRUE(iff);
  EXPECT_EQ(iff->signature, "IF(logical_test, [value_if_true], [value_if_false])");
  EXPECT_FALSE(worksheet_function_help("NOSUCHFUNCTION"));
}

bool completion_shown(GridWindow& w) {
  const tk::AreaState* a = w.ctx.area(completion_area_id(kCellEditorId));
  return a && a->last_frame == w.ctx.frame_nr();
}

TEST(CompletionPopup, TheTipFollowsTheCallAroundTheCursor) {
  GridWindow w;
  w.frame();
  w.frame({tk::TextEvent{"=IF(A1>0,"}});
  w.frame();
  ASSERT_TRUE(w.grid.edit);
  EXPECT_TRUE(completion_popup_has_content(*w.grid.edit));
  EXPECT_TRUE(completion_shown(w));
  // Plain text has no call and shows nothing.
  w.frame({testing::key(tk::Key::Escape)});
  w.frame({tk::TextEvent{"plain"}});
  w.frame();
  ASSERT_TRUE(w.grid.edit);
  EXPECT_FALSE(completion_shown(w));
}

TEST(CompletionPopup, ClickingANameAcceptsIt) {
  GridWindow w;
  w.frame();
  w.frame({tk::TextEvent{"=SU"}});
  ASSERT_TRUE(w.grid.edit);
  w.grid.edit->completions = {"SUM", "SUMIF"};
  w.grid.edit->highlighted = 0;
  w.frame();
  ASSERT_TRUE(completion_shown(w));
  const tk::AreaState* a = w.ctx.area(completion_area_id(kCellEditorId));
  // The second row, under the frame's margin.
  const Vec2 at{a->pos.x + 60, a->pos.y + 4 + 20 + 4 + 10};
  w.frame({tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
           tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
  w.frame();
  ASSERT_TRUE(w.grid.edit);
  EXPECT_EQ(w.grid.edit->text, "=SUMIF(");
}

}  // namespace
}  // namespace ui::grid
