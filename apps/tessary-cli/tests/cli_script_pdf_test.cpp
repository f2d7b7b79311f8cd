// `tessary-cli convert` to PDF on a machine whose only CJK face is Noto Sans
// CJK: a private fontconfig file hides every other font folder from the
// process. The PDF holds the Japanese text in an embedded CJK font, and a
// character no installed font draws is named in a warning rather than
// printed as a box behind a plain "wrote". Pages drawn by pdftoppm show
// what a cell's clip leaves of its glyphs.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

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

// Where pdftotext puts a word on the first page, in points from the top left.
struct WordBox {
  float x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

// Every place of `word` on the first page, top to bottom as the page reads.
std::vector<WordBox> word_boxes(const std::string& pdf, const std::string& word) {
  const std::string words = tool_output("pdftotext -bbox -f 1 -l 1 " + shell_quote(pdf) + " -");
  static const std::regex pattern(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<WordBox> boxes;
  for (std::sregex_iterator it(words.begin(), words.end(), pattern), end; it != end; ++it)
    if ((*it)[5] == word)
      boxes.push_back({std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3]), std::stof((*it)[4])});
  return boxes;
}

// A word's box on the first page drawn by pdftoppm in grey at `dpi`.
struct GreyPixels {
  int width = 0, height = 0;
  std::vector<unsigned char> grey;
  bool ink(int x, int y) const { return grey[size_t(y) * size_t(width) + size_t(x)] < 160; }
};

GreyPixels rasterize_box(const std::string& pdf, const WordBox& box, int dpi, const fs::path& scratch) {
  const float scale = float(dpi) / 72;
  const int x = int(box.x_min * scale), y = int(box.y_min * scale);
  const int w = int(box.x_max * scale) - x, h = int(box.y_max * scale) - y;
  const std::string out = (scratch / "box").string();
  tool_output("pdftoppm -gray -singlefile -f 1 -l 1 -r " + std::to_string(dpi) + " -x " + std::to_string(x) +
              " -y " + std::to_string(y) + " -W " + std::to_string(w) + " -H " + std::to_string(h) + " " +
              shell_quote(pdf) + " " + shell_quote(out));
  std::ifstream in(out + ".pgm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  GreyPixels pixels;
  in >> magic >> pixels.width >> pixels.height >> maxval;
  in.get();
  if (magic != "P5" || maxval != 255) return {};
  pixels.grey.resize(size_t(pixels.width) * size_t(pixels.height));
  in.read(reinterpret_cast<char*>(pixels.grey.data()), std::streamsize(pixels.grey.size()));
  if (!in) return {};
  fs::remove(out + ".pgm");
  return pixels;
}

// Inked pixels in rows [top, bottom) of the picture.
int ink_in_rows(const GreyPixels& p, int top, int bottom) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, p.height); ++y)
    for (int x = 0; x < p.width; ++x) n += p.ink(x, y);
  return n;
}

int first_inked_row(const GreyPixels& p) {
  for (int y = 0; y < p.height; ++y)
    if (ink_in_rows(p, y, y + 1) > 0) return y;
  return p.height;
}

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
  // A workbook whose `cell` holds `text`, wrapped, converted to the PDF
  // `pdf`: the conversion's answer.
  // `pdf`, after the commands `more`: the conversion's answer.
  CliRun print_wrapped(const std::string& cell, const std::string& text, const std::string& pdf,
                       const std::vector<std::string>& more = {}) {
    const std::string book = (dir_ / "wrapped.xlsx").string();
    const nlohmann::json set = {{"cell", cell}, {"input", text}}, wrap = {{"range", cell}, {"on", true}};
    std::vector<std::string> args = {"run", "--cmd", "cell.set=" + set.dump(), "--cmd",
                                     "home.wrapText=" + wrap.dump()};
    for (const std::string& command : more) args.insert(args.end(), {"--cmd", command});
    args.insert(args.end(), {"--out", book});
    const CliRun made = run_cli(args);
    EXPECT_EQ(made.status, 0) << made.err;
    return run_cli({"convert", book, pdf});
  }
  // The glyphs in `box` of `pdf` have the ink of the same text in `whole_box`
  // of `whole_pdf`, printed where nothing cuts it: its topmost point, where a
  // clip at the row's top cuts first, and all of it. Drawn at eight pixels a
  // point, rows whose heights are whole multiples of 0.75 points put both
  // copies on the same pixel phase, so whole glyphs give the same ink.
  void expect_printed_whole(const std::string& pdf, const WordBox& box, const std::string& whole_pdf,
                            const WordBox& whole_box) {
    constexpr int kDpi = 576;
    const GreyPixels whole = rasterize_box(whole_pdf, whole_box, kDpi, dir_);
    const GreyPixels drawn = rasterize_box(pdf, box, kDpi, dir_);
    ASSERT_GT(whole.height, 0);
    ASSERT_GT(drawn.height, 0);
    const int top = first_inked_row(whole), strip = kDpi / 72;
    const int whole_top = ink_in_rows(whole, top, top + strip),
              drawn_top = ink_in_rows(drawn, top, top + strip);
    ASSERT_GT(whole_top, 20) << "no glyph tops found in the uncut copy";
    EXPECT_GE(drawn_top, whole_top * 19 / 20)
        << "the tops are cut: " << drawn_top << " inked pixels against " << whole_top;
    const int whole_ink = ink_in_rows(whole, top, whole.height),
              drawn_ink = ink_in_rows(drawn, top, drawn.height);
    EXPECT_GE(drawn_ink, whole_ink * 49 / 50)
        << "the glyphs are cut: " << drawn_ink << " inked pixels against " << whole_ink;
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
  const std::string out = (dir_ / "meeting.pdf").string();
  const CliRun run = print_wrapped("A40", sentence, out);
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

// A wrapped Japanese cell three characters wide prints no line that begins
// with 。 or 、: the character before it goes down with it, as on screen,
// and its row grows to hold the line that makes.
TEST_F(NotoCjkOnlyProcess, NoPrintedLineBeginsWithAFullStopOrComma) {
  const std::string sentence =
      "\xe6\x9d\xb1\xe4\xba\xac\xe9\x83\xbd\xe3\x80\x82\xe5\xa4\xa7\xe9\x98\xaa"
      "\xe5\xba\x9c\xe3\x80\x81\xe4\xba\xac\xe9\x83\xbd\xe5\xba\x9c\xe3\x80\x82";  // 東京都。大阪府、京都府。
  const std::string out = (dir_ / "cities.pdf").string();
  const CliRun run = print_wrapped("A1", sentence, out);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = tool_output("pdftotext " + shell_quote(out) + " -");
  std::string joined;
  size_t lines = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line == "\f") continue;
    ++lines;
    joined += line;
    EXPECT_FALSE(line.starts_with("\xe3\x80\x82") || line.starts_with("\xe3\x80\x81")) << text;
  }
  EXPECT_GE(lines, 4u) << text;
  EXPECT_EQ(joined, sentence) << text;
  // The row was fitted to those lines: the last is printed whole in it.
  if (!have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  const std::string tall = (dir_ / "cities-tall.pdf").string(), last = "\xe5\xba\x9c\xe3\x80\x82";  // 府。
  ASSERT_EQ(print_wrapped("A1", sentence, tall, {R"(home.rowHeight={"rows":"1:1","height":200})"}).status, 0);
  const std::vector<WordBox> in_row = word_boxes(out, last), in_tall_row = word_boxes(tall, last);
  ASSERT_EQ(in_row.size(), 1u) << text;
  ASSERT_EQ(in_tall_row.size(), 1u);
  expect_printed_whole(out, in_row[0], tall, in_tall_row[0]);
}

// A received .xls in Arial 10 with 12.75-point rows prints 北京市 whole in
// its row: where the glyphs drawn in a row far taller than they need begin,
// the glyphs of the file's own row have the same ink; a clip at the row's
// top would take the top strokes (北京巾).
TEST_F(NotoCjkOnlyProcess, ChineseNamesOfAReceivedXlsPrintWholeInTheirRows) {
  const fs::path xls = fs::path(VARNELL_CORPUS_DIR) / "poi/xls/chinese-provinces.xls";
  if (!fs::exists(xls)) GTEST_SKIP() << "corpus absent";
  if (!have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  const std::string beijing = "\xE5\x8C\x97\xE4\xBA\xAC\xE5\xB8\x82";
  const std::string printed = (dir_ / "provinces.pdf").string(), tall = (dir_ / "tall.pdf").string();
  const CliRun run = run_cli({"convert", xls.string(), printed});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json set = {{"cell", "B10"}, {"input", beijing}};
  const CliRun made = run_cli({"run", "--in", xls.string(), "--cmd", "cell.set=" + set.dump(), "--cmd",
                               R"(home.rowHeight={"rows":"10:10","height":60})", "--out", tall});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::vector<WordBox> in_row = word_boxes(printed, beijing);
  ASSERT_EQ(in_row.size(), 1u) << tool_output("pdftotext -bbox " + shell_quote(printed) + " -");
  // The tall row's copy is the one further down its page.
  const std::vector<WordBox> in_both = word_boxes(tall, beijing);
  ASSERT_EQ(in_both.size(), 2u);
  const WordBox& in_tall_row = in_both[1];
  ASSERT_GT(in_tall_row.y_min, in_both[0].y_min + 50);
  expect_printed_whole(printed, in_row[0], tall, in_tall_row);
}

}  // namespace
