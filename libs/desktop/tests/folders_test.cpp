/*
 * Checks which base folder each kind of data goes to as environment variables are added one after
 * another. Within a test the settings pile up, so each expectation depends on the lines before it.
 * APPDATA and LOCALAPPDATA win over the XDG variables, and those win over the defaults below HOME.
 */
#include "desktop/folders.h"

#include "desktop_test_env.h"

namespace desktop {
namespace {

using FoldersTest = DesktopEnvironment;

TEST_F(FoldersTest, DataAndConfigurationFoldersFollowTheVariables) {
  std::string home = root_.string();
  EXPECT_EQ(data_folder(), home + "/.config/Varnell");
  EXPECT_EQ(log_folder(), home + "/.config/Varnell/logs");
  EXPECT_EQ(config_dir("varnell"), home + "/.config/Ombrath/varnell");
  // Asking for the configuration folder also leaves it created on disk.
  EXPECT_TRUE(std::filesystem::is_directory(home + "/.config/Ombrath/varnell"));
  EXPECT_EQ(recovery_folder(), home + "/.local/state/Ombrath/Varnell/AutoRecover");

  setenv("XDG_CONFIG_HOME", (home + "/xdg").c_str(), 1);
  setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
  EXPECT_EQ(data_folder(), home + "/xdg/Varnell");
  EXPECT_EQ(config_dir("varnell"), home + "/xdg/Ombrath/varnell");
  EXPECT_EQ(recovery_folder(), home + "/state/Ombrath/Varnell/AutoRecover");

  // Blank values do not count; a value with blanks around it is used as it is.
  setenv("APPDATA", "   ", 1);
  EXPECT_EQ(data_folder(), home + "/xdg/Varnell");
  setenv("APPDATA", (home + "/app ").c_str(), 1);
  setenv("LOCALAPPDATA", (home + "/local").c_str(), 1);
  EXPECT_EQ(data_folder(), home + "/app /Varnell");
  EXPECT_EQ(config_dir("varnell"), home + "/app /Ombrath/varnell");
  EXPECT_EQ(recovery_folder(), home + "/local/Ombrath/Varnell/AutoRecover");
}

TEST_F(FoldersTest, NoUsableBase) {
  unsetenv("HOME");
  EXPECT_EQ(data_folder(), std::nullopt);
  EXPECT_EQ(recovery_folder(), std::nullopt);
  // Unlike the other two, config_dir has no empty answer: without a usable home it falls back to
  // the temporary folder.
  EXPECT_EQ(config_dir("varnell"), std::filesystem::temp_directory_path().string() + "/Ombrath/varnell");
  setenv("HOME", "\xFF", 1);  // not UTF-8
  EXPECT_EQ(data_folder(), std::nullopt);
}

}  // namespace
}  // namespace desktop
