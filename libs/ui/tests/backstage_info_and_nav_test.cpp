// The File screen, headless: the Info page's title block and its Protect
// Workbook text, and the Options entry of the navigation column.

#include <gtest/gtest.h>

#include <algorithm>

#include "list_screen.h"
#include "ui/backstage/backstage_nav.h"
#include "ui/backstage/info_page.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using testing::ListFrame;
using testing::ListScreen;

// Both sentences are also the keys given to tr below, so they have to match the drawn English text
// to the letter.
constexpr std::string_view kLocked =
    "Sheet structure is locked: sheets can't be added, moved, renamed or deleted.";
constexpr std::string_view kUnlocked =
    "Lock the sheet structure so sheets can't be added, moved, renamed or deleted.";

// Gives the size of the first drawn text that matches, or 0 if there is none, so comparing with a
// real size also proves that the text was drawn.
float size_of(const ListFrame& f, std::string_view text) {
  for (const auto& [t, size] : f.texts)
    if (t == text) return size;
  return 0;
}

// A path is shown as it is; without one the translated "Not saved yet" takes its place. The German
// frame shows that this line is translated while the title is not.
TEST(InfoTitleBlock, TitleInBoldAndThePathOrNotSavedYet) {
  ListScreen s;
  const PaintColor red = PaintColor::from_rgb(200, 0, 0);
  ListFrame f = s.frame([&](tk::Ui& ui) {
    info_title_block(ui, "Budget.xlsx", red, std::string("/home/a/Budget.xlsx"), Language::en);
  });
  EXPECT_EQ(size_of(f, "Budget.xlsx"), 16);
  EXPECT_TRUE(s.drew(f, "/home/a/Budget.xlsx"));
  EXPECT_FALSE(s.drew(f, "Not saved yet"));
  f = s.frame([&](tk::Ui& ui) { info_title_block(ui, "Book1", red, std::nullopt, Language::de); });
  EXPECT_TRUE(s.drew(f, "Book1"));
  EXPECT_TRUE(s.drew(f, tr(Language::de, "Not saved yet")));
}

// One frame holds both calls: the first sees false and draws the unlocked line, the second sees
// true and draws the locked one. A flag remembered from the start of the frame would draw the same
// line twice.
TEST(ProtectWorkbookText, TheLineFollowsTheFlagInTheSameFrame) {
  ListScreen s;
  bool locked = false;
  auto body = [&](tk::Ui& ui) {
    protect_workbook_text(ui, Language::en, PaintColor::black(), locked);
    locked = !locked;  // the flag changes between two calls of one frame
    protect_workbook_text(ui, Language::en, PaintColor::black(), locked);
  };
  ListFrame f = s.frame(body);
  EXPECT_EQ(size_of(f, "Protect Workbook"), 13.5f);
  EXPECT_TRUE(s.drew(f, kUnlocked));
  EXPECT_TRUE(s.drew(f, kLocked));
  // Set outright, so the Japanese check doesn't depend on how the first body left the flag.
  locked = true;
  f = s.frame([&](tk::Ui& ui) { protect_workbook_text(ui, Language::ja, PaintColor::black(), locked); });
  EXPECT_TRUE(s.drew(f, tr(Language::ja, kLocked)));
  EXPECT_TRUE(s.drew(f, tr(Language::ja, "Protect Workbook")));
}

// The highlight colour may be filled only when Options is the current page. The click has to ask
// for Options in both cases, even when that page is already shown.
TEST(OptionsNavEntry, SelectedOnTheOptionsPageAndAClickAsksForIt) {
  const BackstageNavColours colours = backstage_nav_colours(false);
  for (BackstagePage page : {BackstagePage::Options, BackstagePage::Info}) {
    ListScreen s;
    std::optional<BackstagePage> requested;
    auto body = [&](tk::Ui& ui) {
      options_nav_entry(ui, Language::en, page, colours.foreground, colours.highlight, requested);
    };
    ListFrame f = s.frame(body);
    ASSERT_EQ(f.widgets.size(), 1u);
    EXPECT_EQ(f.widgets[0].rect.width(), kBackstageNavWidth);
    EXPECT_TRUE(s.drew(f, "Options"));
    EXPECT_EQ(std::ranges::count(f.fills, colours.highlight) > 0, page == BackstagePage::Options);
    // Drawing alone asks for nothing, so the value checked after the click can only come from the
    // click.
    EXPECT_FALSE(requested);
    s.click(body, f.widgets[0].rect.center());
    EXPECT_EQ(requested, BackstagePage::Options);
  }
}

}  // namespace
}  // namespace ui
