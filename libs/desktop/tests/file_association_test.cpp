/*
 * Checks how a program is registered as the handler of its file types, by letting the code write
 * real files below root_ and reading them back as text. The fixture points four XDG variables into
 * that tree: the user's files land under "data" and "config", while "usr" plays the system-wide
 * data folder. Some tests plant files first, so that another program or an installed entry is
 * already present. A true result means files were written, a false one that nothing was.
 */
#include "desktop/file_association.h"

#include <sys/wait.h>

#include <fmt/format.h>

#include <array>
#include <cstdio>

#include "desktop_test_env.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// "command -v" exits with 0 when the shell finds the program, so checks that need an outside tool
// are skipped on machines without it.
bool have(const char* program) {
  return std::system(fmt::format("command -v {} >/dev/null 2>&1", program).c_str()) == 0;
}

std::string run_output(const std::string& command) {
  // A pipe that cannot be opened leaves the result empty, and the command's exit status is
  // dropped, so callers judge by the text alone.
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::array<char, 256> buf;
    while (size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    ::pclose(pipe);
  }
  return out;
}

class FileAssociationTest : public DesktopEnvironment {
 protected:
  void SetUp() override {
    DesktopEnvironment::SetUp();
    // A variable that was unset gets no entry in the map, which tells TearDown to unset it again
    // instead of leaving an empty value.
    for (const char* n : {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS"}) {
      if (const char* v = std::getenv(n)) saved_dirs_[n] = v;
    }
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root_ / "etc").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root_ / "usr").c_str(), 1);
  }
  void TearDown() override {
    for (const char* n : {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS"}) {
      auto it = saved_dirs_.find(n);
      if (it == saved_dirs_.end())
        unsetenv(n);
      else
        setenv(n, it->second.c_str(), 1);
    }
    DesktopEnvironment::TearDown();
  }
  fs::path desktop_file() const { return root_ / "data" / "applications" / "ombrath-varnell.desktop"; }
  fs::path mimeapps() const { return root_ / "config" / "mimeapps.list"; }
  std::map<std::string, std::string> saved_dirs_;
  // The blank in this path makes the Exec checks depend on correct quoting.
  const std::string exe_ = "/opt/Var nell/bin/tessary";
};

TEST_F(FileAssociationTest, FirstRunWritesEverythingAndASecondNothing) {
  auto first = ensure_file_associations("varnell", exe_);
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_TRUE(first.value());
  std::string entry = read(desktop_file());
  EXPECT_NE(entry.find("Exec=\"/opt/Var nell/bin/tessary\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("X-Ombrath-AssocStamp=v2|/opt/Var nell/bin/tessary|xlsx,xlsm,xlsb,ods,csv,tsv|"
                       "xlsx,xlsm,xlsb,ods,csv,tsv|\n"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(root_ / "data" / "mime" / "packages" / "ombrath-varnell.xml"));
  std::string defaults = read(mimeapps());
  EXPECT_NE(defaults.find("[Default Applications]\n"), std::string::npos);
  EXPECT_NE(defaults.find("text/csv=ombrath-varnell.desktop;\n"), std::string::npos);
  EXPECT_NE(defaults.find(
                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet=ombrath-varnell.desktop;"),
            std::string::npos);
  // The defaults now name this program's own entry, which must not count as another holder.
  EXPECT_TRUE(extensions_held_elsewhere(*file_type_profile("varnell")).empty());

  if (have("desktop-file-validate")) {
    // The validator runs a second time for the failure message alone: the streamed operand is
    // evaluated only when the expectation fails.
    EXPECT_EQ(std::system(
                  fmt::format("desktop-file-validate '{}' >/dev/null 2>&1", desktop_file().string()).c_str()),
              0)
        << run_output("desktop-file-validate '" + desktop_file().string() + "' 2>&1");
  }
  if (have("xdg-mime")) {
    EXPECT_EQ(run_output("xdg-mime query default text/csv 2>/dev/null"), "ombrath-varnell.desktop\n");
  }

  // The times are needed as well as the result, since a needless rewrite with equal contents would
  // not show in the text.
  auto before = fs::last_write_time(desktop_file());
  auto defaults_before = fs::last_write_time(mimeapps());
  auto second = ensure_file_associations("varnell", exe_);
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(second.value());
  EXPECT_EQ(fs::last_write_time(desktop_file()), before);
  EXPECT_EQ(fs::last_write_time(mimeapps()), defaults_before);

  // A moved executable changes the stamp and rewrites the entry.
  auto moved = ensure_file_associations("varnell", "/usr/local/bin/tessary");
  ASSERT_TRUE(moved.ok());
  EXPECT_TRUE(moved.value());
  EXPECT_NE(read(desktop_file()).find("Exec=\"/usr/local/bin/tessary\" %f"), std::string::npos);
}

TEST_F(FileAssociationTest, TypesHeldByAnotherProgramAreNotClaimed) {
  write(mimeapps(),
        "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default "
        "Applications]\ntext/csv=other.desktop;\n");
  write(root_ / "usr" / "applications" / "mimeapps.list",
        "[Default Applications]\napplication/vnd.oasis.opendocument.spreadsheet=office.desktop\n");
  auto profile = file_type_profile("varnell");
  ASSERT_TRUE(profile);
  // The user's list holds csv and the one under "usr" holds ods, so both places have to be
  // consulted.
  EXPECT_EQ(extensions_held_elsewhere(*profile), (std::vector<std::string>{"ods", "csv"}));
  auto result = register_file_associations(*profile, exe_);
  ASSERT_TRUE(result.ok());
  std::string defaults = read(mimeapps());
  EXPECT_NE(defaults.find("text/csv=other.desktop;"), std::string::npos);
  EXPECT_EQ(defaults.find("text/csv=ombrath"), std::string::npos);
  EXPECT_EQ(defaults.find("opendocument.spreadsheet=ombrath"), std::string::npos);
  EXPECT_NE(defaults.find("text/plain=editor.desktop;"), std::string::npos);
  EXPECT_NE(defaults.find("text/tab-separated-values=ombrath-varnell.desktop;"), std::string::npos);
  // The entry still lists every type it can open.
  EXPECT_NE(read(desktop_file()).find("text/csv;"), std::string::npos);
}

TEST_F(FileAssociationTest, SystemWideEntryForThisExecutableLeavesTheUserAlone) {
  // This Exec differs from exe_ in letter case alone and still counts as the same program, so the
  // user gets neither an entry nor defaults.
  write(root_ / "usr" / "applications" / "ombrath-varnell.desktop",
        "[Desktop Entry]\nType=Application\nName=Varnell\nExec=\"/OPT/VAR NELL/BIN/TESSARY\" %f\n");
  auto result = ensure_file_associations("varnell", exe_);
  ASSERT_TRUE(result.ok());
  EXPECT_FALSE(result.value());
  EXPECT_FALSE(fs::exists(desktop_file()));
  EXPECT_FALSE(fs::exists(mimeapps()));
  EXPECT_FALSE(ensure_file_associations("other", exe_).value());
}

TEST(DesktopEntryTest, ExecQuotesReservedCharacters) {
  auto profile = file_type_profile("varnell");
  ASSERT_TRUE(profile);
  std::string entry = desktop_entry_text(*profile, "/a/$x`y\"z\\w");
  EXPECT_NE(entry.find("Exec=\"/a/\\\\$x\\\\`y\\\\\"z\\\\\\\\w\" %f\n"), std::string::npos) << entry;
}

}  // namespace
}  // namespace desktop
