// `tessary-cli convert` to PDF on a machine whose only CJK face is Noto Sans
// CJK: a private fontconfig file hides every other font folder from the
// process. The PDF holds the Japanese text in an embedded CJK font, and a
// character no installed font draws is named in a warning rather than
// printed as a box behind a plain "wrote".

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_process_run.h"

namespace {

namespace fs = std::filesystem;
using cli_test::CliRun;
using cli_test::run_cli;
using cli_test::shell_quote;

constexpr const char* kNotoFolder = "/usr/share/fonts/opentype/noto";
constexpr const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation";

std::string tool_output(const std::string& command) {
  return testsupport::run(command + " 2>&1").value_or("[failed] " + command);
}

bool have_tool(const char* name) { return testsupport::find_program(name).has_value(); }

// Fonts from the Noto and Liberation folders only, for the processes this
// test starts; the home folder is empty so that no user font is found.
class NotoCjkOnlyProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(std::string(kNotoFolder) + "/NotoSansCJK-Regular.ttc") ||
        !fs::exists(std::string(kLiberationFolder) + "/LiberationSans-Regular.ttf"))
      GTEST_SKIP() << "Noto Sans CJK or Liberation Sans is not installed";
    if (!have_tool("pdffonts") || !have_tool("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
    dir_ = fs::path(::testing::TempDir()) / ("cli_script_pdf_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "home");
    std::ofstream(dir_ / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << kNotoFolder
                                       << "</dir>\n<dir>" << kLiberationFolder << "</dir>\n<cachedir>"
                                       << (dir_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
    // The file names the machine's own folders: no test font root applies.
    if (const char* root = std::getenv("FONTCONFIG_SYSROOT")) sysroot_ = root;
    unsetenv("FONTCONFIG_SYSROOT");
    if (const char* home = std::getenv("HOME")) home_ = home;
    setenv("FONTCONFIG_FILE", (dir_ / "fonts.conf").c_str(), 1);
    setenv("HOME", (dir_ / "home").c_str(), 1);
  }
  void TearDown() override {
    if (dir_.empty()) return;
    unsetenv("FONTCONFIG_FILE");
    if (sysroot_) setenv("FONTCONFIG_SYSROOT", sysroot_->c_str(), 1);
    if (home_) setenv("HOME", home_->c_str(), 1);
    fs::remove_all(dir_);
  }
  std::string write_csv(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  fs::path dir_;
  std::optional<std::string> sysroot_, home_;
};

TEST_F(NotoCjkOnlyProcess, JapaneseTextPrintsInTheEmbeddedCjkFont) {
  const std::string in = write_csv("sales.csv",
                                   "\xe5\xa3\xb2\xe4\xb8\x8a\xe9\x9b\x86\xe8\xa8\x88\n"  // 売上集計
                                   "\xe6\x9d\xb1\xe4\xba\xac\xe6\x9c\xac\xe5\xba\x97\n"  // 東京本店
                                   "\xe3\x83\x8e\xe3\x83\xbc\xe3\x83\x88PC\n");          // ノートPC
  const std::string out = (dir_ / "sales.pdf").string();
  const CliRun run = run_cli({"convert", in, out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("Warning"), std::string::npos) << run.err;
  const std::string fonts = tool_output("pdffonts " + shell_quote(out));
  EXPECT_NE(fonts.find("NotoSansCJK"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("CID Type 0C"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find(" no  "), std::string::npos) << fonts;
  const std::string text = tool_output("pdftotext " + shell_quote(out) + " -");
  for (const char* line : {"\xe5\xa3\xb2\xe4\xb8\x8a\xe9\x9b\x86\xe8\xa8\x88", "\xe6\x9d\xb1\xe4\xba\xac\xe6\x9c\xac\xe5\xba\x97",
                           "\xe3\x83\x8e\xe3\x83\xbc\xe3\x83\x88PC"})
    EXPECT_NE(text.find(line), std::string::npos) << text;
}

TEST_F(NotoCjkOnlyProcess, CharactersNoFontDrawsAreNamedInTheAnswer) {
  // Thai has no face here: its letters would print as empty boxes.
  const std::string in = write_csv("thai.csv", "\xe6\x9d\xb1\xe4\xba\xac,\xe0\xb8\x81\xe0\xb8\x82\n");
  const std::string out = (dir_ / "thai.pdf").string();
  const CliRun run = run_cli({"convert", in, out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Warning: No installed font draws 2 of the characters, which print as empty boxes: "
                         "\xe0\xb8\x81 \xe0\xb8\x82"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("wrote "), std::string::npos) << run.err;
}

// A Japanese sentence wrapped in A40 grows its row to hold every line the
// grid draws, and the page prints them all, the first and the last, inside
// the row: no line is cut off and the answer names no cut cell.
TEST_F(NotoCjkOnlyProcess, ATallWrappedJapaneseCellPrintsEveryLine) {
  const std::string sentence =
      "\xe6\x9c\xac\xe6\x97\xa5\xe3\x81\xae\xe4\xbc\x9a\xe8\xad\xb0\xe3\x81\xa7\xe3\x81\xaf\xe3\x80\x81\xe6\x9d\xa5"
      "\xe6\x9c\x9f\xe3\x81\xae\xe5\xa3\xb2\xe4\xb8\x8a\xe7\x9b\xae\xe6\xa8\x99\xe3\x81\xa8\xe6\x96\xb0\xe8\xa3\xbd"
      "\xe5\x93\x81\xe3\x81\xae\xe8\xb2\xa9\xe5\xa3\xb2\xe8\xa8\x88\xe7\x94\xbb\xe3\x81\xab\xe3\x81\xa4\xe3\x81\x84"
      "\xe3\x81\xa6\xe8\xa9\xb3\xe3\x81\x97\xe3\x81\x8f\xe8\xa9\xb1\xe3\x81\x97\xe5\x90\x88\xe3\x81\x84\xe3\x81\xbe"
      "\xe3\x81\x97\xe3\x81\x9f\xe3\x80\x82\xe6\x9c\x80\xe5\xbe\x8c\xe3\x81\xab\xe4\xbc\x9a\xe8\xad\xb0\xe3\x81\xa7"
      "\xe6\xb1\xba\xe3\x81\xbe\xe3\x81\xa3\xe3\x81\x9f\xe4\xba\x8b\xe9\xa0\x85\xe3\x82\x92\xe7\xa2\xba\xe8\xaa\x8d"
      "\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82";  // 本日の会議では、…事項を確認します。
  const std::string book = (dir_ / "meeting.xlsx").string(), out = (dir_ / "meeting.pdf").string();
  const nlohmann::json set = {{"cell", "A40"}, {"input", sentence}};
  const CliRun made = run_cli({"run", "--cmd", "cell.set=" + set.dump(), "--cmd",
                               R"(home.wrapText={"range":"A40","on":true})", "--out", book});
  ASSERT_EQ(made.status, 0) << made.err;
  const CliRun run = run_cli({"convert", book, out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("Warning"), std::string::npos) << run.err;
  // pdftotext leaves out what the cell's clip hides; the row's lines run
  // top to bottom in reading order.
  std::string text;
  for (char c : tool_output("pdftotext " + shell_quote(out) + " -"))
    if (c != '\n' && c != '\f') text += c;
  EXPECT_EQ(text.rfind("\xe6\x9c\xac\xe6\x97\xa5\xe3\x81\xae", 0), 0u) << "the first line is not on the page: " << text;
  EXPECT_NE(text.find("\xe7\xa2\xba\xe8\xaa\x8d\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"), std::string::npos)
      << "the last line is not on the page: " << text;
}

}  // namespace
