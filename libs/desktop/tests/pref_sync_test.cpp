#include "desktop/pref_sync.h"

#include "desktop/pref_files.h"
#include "desktop_test_env.h"

namespace desktop {
namespace {

using PreferenceSyncTest = DesktopEnvironment;

// A record reaches its file in the step after it changed, and only then: the
// files hold every option at any moment, as a kill finds them.
TEST_F(PreferenceSyncTest, AChangedRecordIsWrittenAtItsNextStepAndOnlyThen) {
  const std::string folder = (root_ / "Varnell").string();
  UiState ui = ui_state_default();
  engine::Prefs prefs = engine::prefs_default();
  PreferenceSync sync(folder, ui, prefs);
  sync.step(ui, prefs);
  EXPECT_FALSE(std::filesystem::exists(folder + "/ui.json")) << "nothing changed, nothing written";
  EXPECT_FALSE(std::filesystem::exists(folder + "/prefs.json"));

  ui.autorecover_minutes = 3;
  ui.language = Language::de;
  sync.step(ui, prefs);
  std::optional<LoadedUiState> read_ui = load_ui_state(folder);
  ASSERT_TRUE(read_ui);
  EXPECT_EQ(read_ui->state, ui);
  EXPECT_FALSE(std::filesystem::exists(folder + "/prefs.json")) << "the engine's options did not change";

  prefs.r1c1 = true;
  prefs.user_name = "Ada";
  sync.step(ui, prefs);
  EXPECT_EQ(load_prefs(folder), prefs);

  // A record changed behind the writer's back is not written again while
  // the options stay as they were.
  std::ofstream(folder + "/ui.json", std::ios::trunc) << "{}";
  sync.step(ui, prefs);
  EXPECT_EQ(read_whole_file(folder + "/ui.json"), "{}");
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_NE(entry.path().extension(), ".qvtmp") << entry.path();
}

}  // namespace
}  // namespace desktop
