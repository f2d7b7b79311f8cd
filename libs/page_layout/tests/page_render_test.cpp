// Sheets drawn into PDF documents, read back with the PDF tools when they
// are installed.

#include "page_layout/page_render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "model/sheet_cells.h"
#include "model/tests/cell_builders.h"
#include "numfmt/cell_display.h"
#include "pdf/pdf_draw.h"
#include "pdf/testing/test_font_registries.h"
#include "xlsx/import_xlsx.h"

namespace fs = std::filesystem;

namespace {

using testcells::put;
using testcells::rr;

std::string run_tool(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    if (pclose(p) != 0) out += "\n[exit status non-zero]";
  }
  return out;
}

bool have_tool(const char* name) {
  return run_tool(std::string("command -v ") + name).find('/') != std::string::npos;
}

struct TempFile {
  fs::path path;
  explicit TempFile(const std::string& bytes, const char* ext = ".pdf") {
    path = fs::temp_directory_path() /
           ("varnell_print_" + std::to_string(getpid()) + "_" + std::to_string(uintptr_t(this)) + ext);
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~TempFile() { fs::remove(path); }
};

std::shared_ptr<pdf::FontRegistry> liberation_fonts() {
  if (!fs::exists("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"))
    return pdf::test_fonts::standard_faces_only();
  return pdf::test_fonts::from_folders({"/usr/share/fonts/truetype/liberation"});
}

page_layout::RenderedPdf render(
    const model::Workbook& wb, const page_layout::PrintArgs& args = {},
    std::shared_ptr<pdf::FontRegistry> fonts = pdf::test_fonts::standard_faces_only()) {
  auto sheets = page_layout::paginate_sheets(wb, args);
  page_layout::RenderOptions options;
  options.display_name = "book.xlsx";
  options.fonts = std::move(fonts);
  auto result = page_layout::render_sheets_pdf(wb, sheets.sheets, options);
  EXPECT_TRUE(result.pdf) << result.error;
  return result.pdf ? *result.pdf : page_layout::RenderedPdf{};
}

void expect_valid(const std::string& bytes) {
  if (!have_tool("qpdf")) return;
  TempFile file(bytes);
  const std::string out = run_tool("qpdf --check " + file.path.string());
  EXPECT_EQ(out.find("[exit"), std::string::npos) << out;
}

TEST(RenderSheets, EmptyListGivesOneBlankPageAndCountZero) {
  model::Workbook wb = model::new_workbook_model();
  page_layout::RenderOptions options;
  options.fonts = pdf::test_fonts::standard_faces_only();
  auto result = page_layout::render_sheets_pdf(wb, {}, options);
  ASSERT_TRUE(result.pdf);
  EXPECT_EQ(result.pdf->pages, 0u);
  EXPECT_NE(result.pdf->bytes.find("/Count 1"), std::string::npos);
  expect_valid(result.pdf->bytes);
}

TEST(RenderSheets, PagesCarryTheirTextsInRowOrderWithTitles) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  model::set_cell_value(sheet, 0, 0, core::Value::text("Item"));
  model::set_cell_value(sheet, 0, 1, core::Value::text("Amount"));
  for (uint32_t r = 1; r < 120; ++r) {
    model::set_cell_value(sheet, r, 0, core::Value::text("Row " + std::to_string(r + 1)));
    model::set_cell_value(sheet, r, 1, core::Value::number(r * 1.5));
  }
  sheet.print.title_rows = {{0, 0}};
  sheet.print.footer = "&CPage &P of &N";
  auto pdf = render(wb, {}, liberation_fonts());
  EXPECT_EQ(pdf.pages, 3u);
  expect_valid(pdf.bytes);
  if (!have_tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  TempFile file(pdf.bytes);
  for (int page = 1; page <= 3; ++page) {
    const std::string text = run_tool("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                      std::to_string(page) + " " + file.path.string() + " -");
    // Every page starts with the repeated title row and ends with its footer.
    EXPECT_LT(text.find("Item"), text.find("Row ")) << page;
    EXPECT_NE(text.find("Page " + std::to_string(page) + " of 3"), std::string::npos) << text;
    size_t at = 0;
    const uint32_t first = page == 1 ? 1 : page == 2 ? 45 : 89;
    for (uint32_t r = first; r < std::min<uint32_t>(first + 40, 120); ++r) {
      const std::string label = "Row " + std::to_string(r + 1);
      const size_t pos = text.find(label + " ", at);
      ASSERT_NE(pos, std::string::npos) << label << " on page " << page << "\n" << text;
      const std::string amount = numfmt::cell_text(wb, sheet, r, 1);
      EXPECT_NE(text.find(amount, pos), std::string::npos) << amount;
      at = pos;
    }
  }
}

TEST(RenderSheets, PolishTextsFromAnotherProgramsFile) {
  const fs::path file = fs::path(VARNELL_CORPUS_DIR) / "xlsxwriter/unicode_polish_utf8.xlsx";
  if (!fs::exists(file) || !have_tool("pdftotext")) GTEST_SKIP() << "the corpus file or pdftotext is missing";
  std::ifstream in(file, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  auto imported = xlsx::import_xlsx(bytes);
  ASSERT_TRUE(imported.ok());
  const model::Workbook& wb = imported.value().workbook;
  auto pdf = render(wb, {}, liberation_fonts());
  TempFile out(pdf.bytes);
  const std::string text = run_tool("pdftotext -layout " + out.path.string() + " -");
  const model::Sheet& sheet = *wb.sheets[wb.active_sheet];
  auto used = model::used_range(sheet);
  ASSERT_TRUE(used);
  size_t checked = 0;
  for (uint32_t r = used->start.row; r <= std::min(used->end.row, 40u); ++r) {
    const std::string cell = numfmt::cell_text(wb, sheet, r, used->start.col);
    if (cell.empty()) continue;
    EXPECT_NE(text.find(cell), std::string::npos) << cell;
    ++checked;
  }
  EXPECT_GT(checked, 5u);
}

// The first page drawn by pdftoppm at `dpi`, as RGB rows.
struct PagePixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  std::array<int, 3> at(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

PagePixels rasterize(const std::string& pdf_bytes, int dpi) {
  TempFile file(pdf_bytes);
  const std::string out = file.path.string() + "_img";
  const std::string ppm = out + ".ppm";
  run_tool("pdftoppm -r " + std::to_string(dpi) + " -singlefile " + file.path.string() + " " + out);
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int maxval = 0;
  PagePixels page;
  in >> magic >> page.width >> page.height >> maxval;
  in.get();
  if (magic != "P6") page.width = page.height = 0;
  page.rgb.resize(size_t(page.width) * size_t(page.height) * 3);
  in.read(reinterpret_cast<char*>(page.rgb.data()), std::streamsize(page.rgb.size()));
  fs::remove(ppm);
  return page;
}

// The text pdftotext reads, without the direction marks it puts around
// right-to-left lines and the left-to-right stretches inside them.
std::string text_without_direction_marks(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // U+200E, U+200F and U+202A..U+202E are E2 80 8E/8F and E2 80 AA..AE.
    if (i + 2 < utf8.size() && uint8_t(utf8[i]) == 0xE2 && uint8_t(utf8[i + 1]) == 0x80) {
      const uint8_t third = uint8_t(utf8[i + 2]);
      if (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE)) {
        i += 2;
        continue;
      }
    }
    out += utf8[i];
  }
  return out;
}

// The words pdftotext finds on the first page, left to right as placed,
// each with its left edge and baseline box.
struct PlacedWord {
  std::string text;
  float left = 0, top = 0, bottom = 0, right = 0;
};
std::vector<PlacedWord> placed_words(const std::string& pdf_bytes) {
  TempFile file(pdf_bytes);
  const std::string html = run_tool("pdftotext -f 1 -l 1 -bbox " + file.path.string() + " -");
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<PlacedWord> out;
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
    out.push_back(
        {(*it)[5], std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[4]), std::stof((*it)[3])});
  return out;
}

// Cells of right-to-left and Indic scripts, printed with the machine's
// fonts: each reads back in the order it was typed, each script in an
// embedded face of its own. In a sentence of both directions the words lie
// where the bidirectional algorithm puts them, each read in its own order.
TEST(RenderSheets, EveryScriptReadsBackInTypedOrder) {
  if (!have_tool("pdftotext") || !have_tool("pdffonts")) GTEST_SKIP() << "the PDF tools are missing";
  const std::string shalom = "\u05E9\u05DC\u05D5\u05DD", olam = "\u05E2\u05D5\u05DC\u05DD";  // hello, world
  const std::string arabic = "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";
  // A lam-alef ligature in the middle of a word: سلام
  const std::string salam = "\u0633\u0644\u0627\u0645";
  const std::string hindi = "\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E";
  const std::string whole[] = {shalom + " " + olam, arabic, salam, hindi};
  // pdftotext -bbox lists each word's characters as they lie, left to right.
  const std::string shalom_as_placed = "\u05DD\u05D5\u05DC\u05E9";
  struct Mixed {
    std::string text;
    std::vector<std::string> left_to_right;  // its words as placed
  } mixed[] = {
      // A Hebrew sentence: its numbers and Latin words at its left, each in order.
      {shalom + " 123 abc", {"abc", "123", shalom_as_placed}},
      // A Hebrew word and a number after it in a Latin sentence: "total 42 שלום".
      {"total " + shalom + " 42", {"total", "42", shalom_as_placed}},
  };
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  uint32_t row = 0;
  for (const std::string& t : whole) model::set_cell_value(sheet, 2 * row++, 0, core::Value::text(t));
  for (const Mixed& m : mixed) model::set_cell_value(sheet, 2 * row++, 0, core::Value::text(m.text));
  sheet.cols.mut().entry(0).size = 200.0f;
  sheet.cols.mut().entry(0).custom = true;
  auto pdf = render(wb, {}, pdf::shared_font_registry());
  expect_valid(pdf.bytes);
  TempFile file(pdf.bytes);
  const std::string text = text_without_direction_marks(run_tool("pdftotext " + file.path.string() + " -"));
  for (const std::string& t : whole)
    EXPECT_NE(text.find(t + "\n"), std::string::npos) << t << " in:\n" << text;
  const std::vector<PlacedWord> words = placed_words(pdf.bytes);
  for (const Mixed& m : mixed) {
    // The words whose boxes lie across the middle of the first one's, by their left edges.
    auto first = std::find_if(words.begin(), words.end(),
                              [&](const PlacedWord& w) { return w.text == m.left_to_right.front(); });
    ASSERT_NE(first, words.end()) << m.text;
    const float middle = (first->top + first->bottom) / 2;
    std::vector<PlacedWord> line;
    for (const PlacedWord& w : words)
      if (w.top < middle && middle < w.bottom) line.push_back(w);
    std::sort(line.begin(), line.end(),
              [](const PlacedWord& a, const PlacedWord& b) { return a.left < b.left; });
    std::vector<std::string> found;
    for (const PlacedWord& w : line) found.push_back(w.text);
    EXPECT_EQ(found, m.left_to_right) << m.text;
  }
  // Every character drawn, and every font embedded; the scripts the cell
  // face lacks come from faces of their own.
  EXPECT_TRUE(pdf.missing_chars.empty());
  const std::string fonts = run_tool("pdffonts " + file.path.string());
  std::istringstream lines(fonts);
  std::string line;
  std::getline(lines, line), std::getline(lines, line);  // the heading and its rule
  std::string names;
  while (std::getline(lines, line))
    if (!line.empty()) {
      EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << "not embedded: " << line;
      names += line.substr(0, line.find(' ')) + " ";
    }
  EXPECT_NE(names.find("Hebrew"), std::string::npos) << fonts;
  EXPECT_NE(names.find("Devanagari"), std::string::npos) << fonts;
}

// Under General a text begins where it is read from: one whose first strong
// character is Hebrew or Arabic at the cell's right, any other at its left.
TEST(RenderSheets, GeneralTextBeginsOnTheSideItIsReadFrom) {
  if (!have_tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  const std::string shalom = "\u05E9\u05DC\u05D5\u05DD", shalom_as_placed = "\u05DD\u05D5\u05DC\u05E9";
  const std::string marhaba = "\u0645\u0631\u062D\u0628\u0627",
                    marhaba_as_placed = "\u0627\u0628\u062D\u0631\u0645";
  const struct {
    std::string text, word;  // the word looked for, as placed
    bool right;
  } cases[] = {
      {shalom, shalom_as_placed, true}, {marhaba, marhaba_as_placed, true},
      {"12 " + shalom, "12", true},  // digits are not strong: they stand at the right
      {"abc " + shalom, "abc", false},  {"Zaz\u00F3\u0142\u0107", "Zaz\u00F3\u0142\u0107", false},
  };
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  uint32_t row = 0;
  for (const auto& c : cases) model::set_cell_value(sheet, 2 * row++, 0, core::Value::text(c.text));
  sheet.cols.mut().entry(0).size = 200.0f;
  sheet.cols.mut().entry(0).custom = true;
  auto pdf = render(wb, {}, pdf::shared_font_registry());
  const std::vector<PlacedWord> words = placed_words(pdf.bytes);
  const float left = 50.4f + 1.5f, right = 50.4f + 150 - 1.5f;
  float above = 0;
  for (const auto& c : cases) {
    auto word = std::find_if(words.begin(), words.end(),
                             [&](const PlacedWord& w) { return w.text == c.word && w.top > above; });
    ASSERT_NE(word, words.end()) << c.text;
    above = word->bottom;
    if (c.right)
      EXPECT_NEAR(word->right, right, 1.5f) << c.text;
    else
      EXPECT_NEAR(word->left, left, 1.0f) << c.text;
  }
}

// A justified cell wraps, and each of its lines but a paragraph's last runs
// from the text area's left edge to its right edge.
TEST(RenderSheets, JustifiedLinesReachAcrossTheCell) {
  if (!have_tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  const std::string sentence = "Quarterly sales by region and product line, with the totals of every year";
  model::set_cell_value(sheet, 0, 0, core::Value::text(sentence + "\nLast paragraph"));
  model::Style style;
  style.align.h = model::HAlign::Justify;
  model::set_cell_style(sheet, 0, 0, model::intern_style(wb.styles.mut(), style));
  sheet.rows.mut().entry(0).size = 200.0f;
  sheet.cols.mut().entry(0).size = 200.0f;
  sheet.cols.mut().entry(0).custom = true;
  auto pdf = render(wb, {}, liberation_fonts());
  // Lines by their tops, each from its first word's left to its last word's right.
  std::map<int, std::pair<float, float>> lines;
  for (const PlacedWord& w : placed_words(pdf.bytes)) {
    auto [it, fresh] = lines.try_emplace(int(std::lround(w.top)), w.left, w.right);
    if (!fresh)
      it->second.first = std::min(it->second.first, w.left),
      it->second.second = std::max(it->second.second, w.right);
  }
  ASSERT_GE(lines.size(), 4u) << "the cell's text is not wrapped";
  // Default margins: the column starts 0.7 in from the paper's edge, 150 points wide.
  const float left = 50.4f + 1.5f, right = 50.4f + 150 - 1.5f;
  std::vector<std::pair<float, float>> ordered;
  for (auto& [top, extent] : lines) ordered.push_back(extent);
  for (size_t i = 0; i + 2 < ordered.size(); ++i) {
    EXPECT_NEAR(ordered[i].first, left, 1.0f) << "line " << i;
    EXPECT_NEAR(ordered[i].second, right, 1.5f) << "line " << i;
  }
  // The last line of the first paragraph and the second paragraph keep their widths.
  EXPECT_LT(ordered[ordered.size() - 2].second, right - 10);
  EXPECT_LT(ordered.back().second, right - 10);
}

TEST(RenderSheets, FillsBordersAndGridlinesOnThePixels) {
  if (!have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  model::Workbook wb = model::new_workbook_model();
  model::Style red;
  red.fill.pattern = model::PatternType::Solid;
  red.fill.fg = model::Color::from_rgb(0xFF0000);
  const uint32_t style = testcells::intern(wb, red);
  put(wb, 0, "B2", testcells::number(1, style));
  put(wb, 0, "A1", testcells::text("top"));
  put(wb, 0, "C5", testcells::text("end"));
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  sheet.print.gridlines = true;
  sheet.print.margins = {1, 1, 1, 1, 0.3f, 0.3f};  // 72 points
  // 72 dpi: one pixel per point. B2 spans x 72+48..72+96, y 72+15..72+30.
  const PagePixels page = rasterize(render(wb).bytes, 72);
  ASSERT_GT(page.width, 0);
  EXPECT_EQ(page.at(72 + 70, 72 + 22), (std::array<int, 3>{255, 0, 0}));      // inside B2
  EXPECT_EQ(page.at(72 + 20, 72 + 52), (std::array<int, 3>{255, 255, 255}));  // inside A4
  const auto grid = page.at(72 + 48, 72 + 52);                                // the line between A and B
  EXPECT_LT(grid[0], 250);
}

TEST(RenderSheets, BordersOnThePagesOuterEdgesKeepEveryLine) {
  if (!have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  model::Workbook wb = model::new_workbook_model();
  model::Style framed;
  framed.borders.bottom.style = model::BorderStyle::Double;
  framed.borders.left.style = model::BorderStyle::Thick;
  const uint32_t style = testcells::intern(wb, framed);
  put(wb, 0, "A2", testcells::number(7, style));
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  sheet.print.margins = {1, 1, 1, 1, 0.3f, 0.3f};
  // 288 dpi: four pixels per point. A2 alone is printed, from 72 points
  // down; its bottom edge lies at 72 + 15 points, the double line's strokes
  // one unit (0.75 points) above and below it; its thick left edge is 2.25
  // points wide about x = 72.
  const PagePixels page = rasterize(render(wb).bytes, 288);
  ASSERT_GT(page.width, 0);
  auto dark = [&](float x_pt, float y_pt) { return page.at(int(x_pt * 4), int(y_pt * 4))[0] < 160; };
  const float x = 72 + 24, edge = 72 + 15;
  EXPECT_TRUE(dark(x, edge - 0.75f)) << "the upper stroke";
  EXPECT_FALSE(dark(x, edge)) << "the gap between the strokes";
  EXPECT_TRUE(dark(x, edge + 0.75f)) << "the lower stroke, below the last row";
  EXPECT_TRUE(dark(72 - 0.8f, 72 + 8)) << "the outer half of the thick left edge";
}

// With gridlines printed, a double edge lies over the gridline: the gap
// between its strokes shows the bordered cell's background.
TEST(RenderSheets, PrintedGridlinesDoNotShowInADoubleEdgesGap) {
  if (!have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  model::Workbook wb = model::new_workbook_model();
  model::Style bottom, filled, right;
  bottom.borders.bottom.style = model::BorderStyle::Double;
  filled = bottom;
  filled.fill.pattern = model::PatternType::Solid;
  filled.fill.fg = model::Color::from_rgb(0xFFFF00);
  right.borders.right.style = model::BorderStyle::Double;
  put(wb, 0, "B3", testcells::number(1, testcells::intern(wb, bottom)));
  put(wb, 0, "C3", testcells::number(2, testcells::intern(wb, filled)));
  put(wb, 0, "D3", testcells::number(3, testcells::intern(wb, right)));
  put(wb, 0, "A1", testcells::text("top"));
  put(wb, 0, "F6", testcells::text("end"));
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  sheet.print.gridlines = true;
  sheet.print.margins = {1, 1, 1, 1, 0.3f, 0.3f};
  // 288 dpi: four pixels per point; columns are 48 points wide and rows 15
  // high from 72 points in. Each point lies on the cell's edge, between the
  // strokes, where the gridline runs.
  const PagePixels page = rasterize(render(wb).bytes, 288);
  ASSERT_GT(page.width, 0);
  struct Case {
    const char* what;
    float x, y;
    std::array<int, 3> want;
  } cases[] = {{"B3's bottom", 72 + 72, 72 + 45, {255, 255, 255}},
               {"C3's filled bottom", 72 + 120, 72 + 45, {255, 255, 0}},
               {"D3's right", 72 + 192, 72 + 37.5f, {255, 255, 255}}};
  for (const Case& c : cases) EXPECT_EQ(page.at(int(c.x * 4), int(c.y * 4)), c.want) << c.what;
  EXPECT_LT(page.at(int((72 + 240) * 4), int((72 + 45) * 4))[0], 250) << "F3's gridline still shows";
}

TEST(RenderSheets, HugeCellsWrappedRotatedAndStackedStayBounded) {
  model::Workbook wb = model::new_workbook_model();
  const std::string text(32767, 'x');
  const std::pair<bool, int16_t> layouts[] = {{true, 0}, {true, 90}, {false, 255}, {true, 45}, {false, -90}};
  uint32_t row = 0;
  for (auto [wrap, rotation] : layouts) {
    model::Style style;
    style.align.wrap = wrap;
    style.align.rotation = rotation;
    const uint32_t index = testcells::intern(wb, style);
    model::Sheet& sheet = *model::sheet_mut(wb, 0);
    model::set_cell_value(sheet, row, 0, core::Value::text(text));
    model::set_cell_style(sheet, row, 0, index);
    ++row;
  }
  auto pdf = render(wb);
  EXPECT_GE(pdf.pages, 1u);
  EXPECT_LT(pdf.bytes.size(), 4u << 20);
  expect_valid(pdf.bytes);
}

// The words pdftotext finds on the first page, with their boxes (points,
// y downward).
struct WordBox {
  std::string text;
  float top = 0, bottom = 0;
};
std::vector<WordBox> word_boxes(const std::string& bytes) {
  TempFile file(bytes);
  const std::string html = run_tool("pdftotext -f 1 -l 1 -bbox " + file.path.string() + " -");
  static const std::regex word(
      R"re(<word xMin="[-0-9.]+" yMin="([-0-9.]+)" xMax="[-0-9.]+" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<WordBox> out;
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
    out.push_back({(*it)[3].str(), std::stof((*it)[1].str()), std::stof((*it)[2].str())});
  return out;
}

// A wrapped cell's lines are spaced as the grid spaces them (Liberation
// Sans: ascent, descent and gap of 1.149 em), so a row the grid fits prints
// every line inside it. Lines taller than the row start at its top, as on
// screen, and the cut-off end is named instead of being lost silently.
TEST(RenderSheets, TallWrappedCellsPrintTheirFirstLinesInsideTheRow) {
  if (!fs::exists("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf") ||
      !have_tool("pdftotext"))
    GTEST_SKIP() << "Liberation Sans or pdftotext is not installed";
  const char* words[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"};
  std::string text;
  for (const char* w : words) text += std::string(text.empty() ? "" : " ") + w;
  struct Case {
    const char* what;
    float lines_of_room;
    bool all_inside;
  };
  const Case cases[] = {{"a row the grid fits to the eight lines", 8, true},
                        {"a row with room for six lines", 6, false}};
  for (const Case& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    model::Style style;
    style.align.wrap = true;  // bottom-aligned, the default
    const uint32_t index = testcells::intern(wb, style);
    model::Sheet& sheet = *model::sheet_mut(wb, 0);
    model::set_cell_value(sheet, 0, 0, core::Value::text(text));
    model::set_cell_style(sheet, 0, 0, index);
    // One word a line at 11 points; the height in pixels of the grid's lines
    // and its margins, not set by hand.
    sheet.cols.mut().entry(0).size = 64.0f;
    const float row_points = c.lines_of_room * 11 * 1.149f + 4;
    sheet.rows.mut().entry(0).size = row_points / 0.75f;
    const page_layout::RenderedPdf pdf = render(wb, {}, liberation_fonts());
    const std::vector<WordBox> boxes = word_boxes(pdf.bytes);
    ASSERT_FALSE(boxes.empty()) << c.what;
    const float cell_top = 54, cell_bottom = cell_top + row_points;  // the default top margin, 0.75 in
    EXPECT_EQ(boxes.front().text, "Alpha") << c.what;
    EXPECT_GE(boxes.front().top, cell_top) << c.what << ": the first line starts above the cell";
    if (c.all_inside) {
      EXPECT_EQ(boxes.size(), std::size(words)) << c.what;
      EXPECT_EQ(boxes.back().text, "Hotel") << c.what;
      EXPECT_LE(boxes.back().bottom, cell_bottom) << c.what << ": the last line runs past the cell";
      EXPECT_EQ(pdf.cut_cell_count, 0u) << c.what;
    } else {
      EXPECT_EQ(pdf.cut_cell_count, 1u) << c.what;
      EXPECT_EQ(pdf.cut_cells, std::vector<std::string>{"Sheet1!A1"}) << c.what;
    }
  }
}

// Wrap breaks a text over lines but never a number: its digits stay on one line, clipped at
// the cell, where a text of the same width goes on to a second line.
TEST(RenderSheets, AWrappedNumberStaysOnOneLine) {
  model::Workbook wb = model::new_workbook_model();
  model::Style style;
  style.align.wrap = true;
  style.num_fmt = core::SharedText("0.00");
  const uint32_t index = testcells::intern(wb, style);
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  model::set_cell_value(sheet, 0, 0, core::Value::number(123456789012.57));
  model::set_cell_value(sheet, 1, 0, core::Value::text("123456789012.57"));
  for (uint32_t row : {0u, 1u}) model::set_cell_style(sheet, row, 0, index);
  auto pdf = render(wb, {}, liberation_fonts());
  if (!have_tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  TempFile file(pdf.bytes);
  std::istringstream lines(run_tool("pdftotext -layout " + file.path.string() + " -"));
  std::vector<std::string> shown;
  for (std::string line; std::getline(lines, line);)
    if (line.find_first_not_of(" \f") != std::string::npos)
      shown.push_back(line.substr(line.find_first_not_of(" \f")));
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], "123456789012.57") << "the number in one piece";
  EXPECT_NE(shown[1], "123456789012.57") << "the text wraps";
}

TEST(RenderSheets, TooManyPagesIsAnErrorNotACut) {
  model::Workbook wb = model::new_workbook_model();
  std::vector<page_layout::SheetPagination> sheets(1);
  sheets[0].row_ranges = {{0, 0}};
  sheets[0].column_ranges = {{0, 0}};
  sheets[0].page_list.assign(2001, {0, 0});
  page_layout::RenderOptions options;
  options.fonts = pdf::test_fonts::standard_faces_only();
  auto result = page_layout::render_sheets_pdf(wb, sheets, options);
  EXPECT_FALSE(result.pdf);
  EXPECT_EQ(
      result.error,
      "The print job would have more than 2000 pages. Set a print area or fit the sheet to fewer pages.");
}

TEST(OverflowExtent, StopsAtValuesAndMerges) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = *model::sheet_mut(wb, 0);
  model::set_cell_value(sheet, 0, 4, core::Value::number(1));
  page_layout::PageBlock block;
  block.workbook = &wb;
  block.sheet = &sheet;
  block.points_per_pixel = 0.75;
  const std::vector<core::RangeRef> none, merges = {rr("D1:D2")};
  EXPECT_FLOAT_EQ(page_layout::overflow_extent(block, none, 0, 1, +1, 1000),
                  2 * 48);  // C and D, then E holds 1
  EXPECT_FLOAT_EQ(page_layout::overflow_extent(block, merges, 0, 1, +1, 1000), 48);
  EXPECT_FLOAT_EQ(page_layout::overflow_extent(block, none, 0, 1, +1, 10), 48);  // enough after one column
  EXPECT_FLOAT_EQ(page_layout::overflow_extent(block, none, 0, 1, -1, 1000), 48);
}

}  // namespace

// Labels that a float sum and difference round below their own width were
// cut from the column laid out for them; the data sits on another sheet so
// the page's only letters are the chart's.
TEST(RenderSheets, ChartsKeepTheirWidestCategoryLabels) {
  if (!have_tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  for (model::ChartKind kind : {model::ChartKind::BarClustered, model::ChartKind::Funnel}) {
    SCOPED_TRACE(int(kind));
    model::Workbook wb = model::new_workbook_model();
    wb.sheets.push_back(model::SheetSlot(model::sheet_new("Data")));
    model::Sheet& data = *model::sheet_mut(wb, 1);
    const char* labels[] = {"a", "b", "c"};
    for (uint32_t r = 0; r < 3; ++r) {
      model::set_cell_value(data, r, 0, core::Value::text(labels[r]));
      model::set_cell_value(data, r, 1, core::Value::number(10.0 * (3 - r)));
    }
    model::Sheet& sheet = *model::sheet_mut(wb, 0);
    model::set_cell_value(sheet, 0, 0, core::Value::number(1));
    model::Chart chart;
    chart.kind = kind;
    chart.anchor.cell = {1, 1};
    chart.anchor.width = 400;
    chart.anchor.height = 300;
    model::Series series;
    series.categories = "Data!$A$1:$A$3";
    series.values = "Data!$B$1:$B$3";
    chart.series.push_back(series);
    sheet.charts.push_back(chart);
    for (auto fonts : {pdf::test_fonts::standard_faces_only(), liberation_fonts()}) {
      auto pdf = render(wb, {}, fonts);
      TempFile file(pdf.bytes);
      const std::string text = run_tool("pdftotext -raw " + file.path.string() + " -");
      std::vector<std::string> words;
      std::istringstream in(text);
      for (std::string w; in >> w;)
        if (w == "a" || w == "b" || w == "c") words.push_back(w);
      std::sort(words.begin(), words.end());
      EXPECT_EQ(words, (std::vector<std::string>{"a", "b", "c"})) << text;
    }
  }
}
