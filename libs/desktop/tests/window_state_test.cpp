/*
 * Checks that window.json text is read as maximized unless it clearly says otherwise, and that the
 * file is written just when the flag really changes. The second test drives one tracker through a
 * series of frames, so each call depends on what the earlier ones left in it.
 */
#include "desktop/window_state.h"

#include "desktop_test_env.h"

namespace desktop {
namespace {

TEST(WindowStateTextTest, OnlyAStoredBooleanCounts) {
  const std::pair<const char*, bool> cases[] = {
      {R"({"maximized":false})", false},
      {R"( { "other" : 1 , "maximized" :  false } )", false},
      {R"({"maximized":true})", true},
      {R"({"maximized":null})", true},
      {R"({"maximized":"false"})", true},
      {R"([false])", true},
      {"not json", true},
      {"", true},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(window_state_from_text(text), expected) << text;
}

using WindowStateTest = DesktopEnvironment;

TEST_F(WindowStateTest, WritesOnlyWhenTheFlagChangesWhileNotMinimized) {
  auto file = root_ / ".config" / "Ombrath" / "varnell" / "window.json";
  EXPECT_TRUE(load_window_state());
  WindowStateTracker tracker;
  save_window_state(tracker, true, false);  // maximized as the default says: nothing to write
  EXPECT_FALSE(std::filesystem::exists(file));
  save_window_state(tracker, std::nullopt, false);
  // The tracker must not take over this false, or the next call would see no change and write
  // nothing.
  save_window_state(tracker, false, true);  // minimized: wait
  EXPECT_FALSE(std::filesystem::exists(file));
  save_window_state(tracker, false, false);
  EXPECT_EQ(read(file), "{\"maximized\":false}\n");
  EXPECT_FALSE(load_window_state());
  // A minimized flag that is not reported counts as not minimized, so this change is written.
  save_window_state(tracker, true, std::nullopt);
  EXPECT_EQ(read(file), "{\"maximized\":true}\n");
}

}  // namespace
}  // namespace desktop
