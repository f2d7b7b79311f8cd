// Faces, the font registry's slot choice, discovery of font files and text
// measurement; embedded fonts in whole documents, checked by PDF tools.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "pdf/font_files.h"
#include "pdf/pdf_draw.h"
#include "pdf/testing/test_font_registries.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation/";

// A scratch folder of font files linked from the system's.
struct FontFolder {
  fs::path root;
  FontFolder() {
    root = fs::temp_directory_path() / ("varnell_pdf_fonts_" + std::to_string(getpid()) + "_" +
                                        std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(root);
  }
  ~FontFolder() { fs::remove_all(root); }
  void link(const std::string& file, const fs::path& as) {
    fs::create_directories((root / as).parent_path());
    fs::create_symlink(std::string(kLiberation) + file, root / as);
  }
  void write(const fs::path& as, const std::string& bytes) {
    fs::create_directories((root / as).parent_path());
    std::ofstream(root / as, std::ios::binary) << bytes;
  }
};

bool have_liberation() { return fs::exists(std::string(kLiberation) + "LiberationSans-Regular.ttf"); }

// The faces of fonts with a family of their own: in the files of the font or
// of its metric-compatible substitute, else in the class's.
TEST(FontFaces, AFontsOwnFamilyThenItsClass) {
  const std::tuple<const char*, bool, bool, int> cases[] = {
      {"Arial", false, false, 0},      {"Verdana", true, false, 1},      {"Georgia", false, true, 6},
      {"Courier New", true, true, 11}, {"Calibri", false, false, 12},    {"calibri", true, true, 15},
      {"Cambria", true, false, 17},    {"Arial Narrow", false, true, 22}};
  for (auto [name, bold, italic, want] : cases) {
    EXPECT_EQ(pdf::face_for_font(name, bold, italic), want) << name;
    EXPECT_EQ(pdf::standard_face(want), pdf::face_of(int(sysfonts::font_class(name)), bold, italic)) << name;
  }
}

TEST(StandardWidths, MeasuresWithTheStandardMetrics) {
  auto reg = pdf::test_fonts::standard_faces_only();
  EXPECT_FLOAT_EQ(pdf::face_text_width(*reg, 0, 10, std::string_view("Hello")), 22.78f);
  EXPECT_FLOAT_EQ(pdf::face_text_width(*reg, 8, 10, std::string_view("Hello")), 30.0f);
  EXPECT_FLOAT_EQ(pdf::face_text_width(*reg, 0, 10, std::string_view("")), 0.0f);
  const std::tuple<int, char32_t, int> cases[] = {
      {4, U'\u00c9', 611}, {4, U'\u20ac', 500}, {4, U'\u2192', 500}, {4, U'\u2014', 1000},
      {0, U'\u2192', 556}, {0, U' ', 278},      {1, U' ', 278},      {4, U' ', 250},
      {5, U'W', 1000},     {0, U'i', 222},      {1, U'i', 278},      {0, U'\'', 191},
      {5, U'\'', 278},     {2, U'i', 222},      {7, U'W', 1000},     {10, U'\u2192', 600}};
  for (auto [face, c, want] : cases)
    EXPECT_EQ(pdf::standard_char_width(face, c), want) << face << " " << int(c);
}

TEST(FontRegistry, NoSystemFontsMeansStandardFaces) {
  auto reg = pdf::test_fonts::standard_faces_only();
  for (int face = 0; face < 12; ++face) EXPECT_FALSE(pdf::resolve_face(*reg, face).font);
  // Calibri then measures as the standard sans, Cambria as the standard serif.
  EXPECT_FLOAT_EQ(pdf::face_text_width(*reg, pdf::face_for_font("Calibri", false, false), 10, "Hello"),
                  22.78f);
  EXPECT_EQ(pdf::face_text_width(*reg, pdf::face_for_font("Cambria", true, false), 10, "Hello"),
            pdf::face_text_width(*reg, 5, 10, "Hello"));
}

constexpr const char* kCrosextra = "/usr/share/fonts/truetype/crosextra/";

// Calibri is measured and embedded in Carlito, whose advances are Calibri's:
// an amount is narrower than in the generic sans; without Carlito it falls
// back to the sans face, and a Cambria without Caladea to the serif one.
TEST(FontRegistry, CalibriInCarlitoElseTheClassFace) {
  if (!have_liberation() || !fs::exists(std::string(kCrosextra) + "Carlito-Regular.ttf"))
    GTEST_SKIP() << "Liberation or Carlito is not installed";
  FontFolder dir;
  dir.link("LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf");
  dir.link("LiberationSerif-Regular.ttf", "LiberationSerif-Regular.ttf");
  fs::create_symlink(std::string(kCrosextra) + "Carlito-Regular.ttf", dir.root / "Carlito-Regular.ttf");
  auto reg = pdf::test_fonts::from_folders({dir.root.string()});
  const int calibri = pdf::face_for_font("Calibri", false, false);
  const pdf::ResolvedFace carlito = pdf::resolve_face(*reg, calibri);
  ASSERT_TRUE(carlito.font);
  EXPECT_EQ(carlito.font->postscript_name, "Carlito");
  EXPECT_EQ(carlito.slot, calibri);
  const std::string_view amount = "1,234,567.89";
  const float narrow = pdf::face_text_width(*reg, calibri, 11, amount);
  const float generic = pdf::face_text_width(*reg, 0, 11, amount);
  // Calibri's digits are about 507 thousandths of an em wide, Arial's 556.
  EXPECT_LT(narrow, generic * 0.93f) << narrow << " " << generic;
  // Bold Calibri has no file here: the regular Carlito face, made bold.
  const pdf::ResolvedFace bold = pdf::resolve_face(*reg, pdf::face_for_font("Calibri", true, false));
  EXPECT_EQ(bold.slot, calibri);
  EXPECT_TRUE(bold.synthetic_bold);
  const pdf::ResolvedFace cambria = pdf::resolve_face(*reg, pdf::face_for_font("Cambria", false, false));
  ASSERT_TRUE(cambria.font);
  EXPECT_EQ(cambria.font->postscript_name, "LiberationSerif");

  pdf::PdfDocument doc(reg);
  auto& page = pdf::pdf_add_page(doc, 300, 200);
  pdf::pdf_text(page, 10, 50, 11, calibri, 0, amount);
  const std::string bytes = pdf::pdf_finish(std::move(doc));
  EXPECT_NE(bytes.find("+Carlito /Encoding /Identity-H"), std::string::npos);
  EXPECT_EQ(bytes.find("+LiberationSans"), std::string::npos);
}

TEST(FontRegistry, FallsBackThroughTheSlotsWithSyntheticStyles) {
  if (!have_liberation()) GTEST_SKIP() << "Liberation fonts are not installed";
  {
    FontFolder dir;
    dir.link("LiberationSerif-Bold.ttf", "LiberationSerif-Bold.ttf");
    auto reg = pdf::test_fonts::from_folders({dir.root.string()});
    auto face7 = pdf::resolve_face(*reg, 7);
    EXPECT_EQ(face7.slot, 5);
    EXPECT_TRUE(face7.synthetic_italic);
    EXPECT_FALSE(face7.synthetic_bold);
  }
  {
    FontFolder dir;
    dir.link("LiberationSans-Regular.ttf", "fonts/LiberationSans-Regular.ttf");
    auto reg = pdf::test_fonts::from_folders({dir.root.string()});
    auto face9 = pdf::resolve_face(*reg, 9);
    EXPECT_EQ(face9.slot, 0);
    EXPECT_TRUE(face9.synthetic_bold);
    EXPECT_FALSE(face9.synthetic_italic);
    EXPECT_FLOAT_EQ(pdf::face_text_width(*reg, 9, 10, std::string_view("Hello")), 22.78f);
  }
}

TEST(FontFiles, IndexByLowerCaseNameFirstFolderWins) {
  if (!have_liberation()) GTEST_SKIP() << "Liberation fonts are not installed";
  FontFolder system, user;
  system.link("LiberationSerif-Regular.ttf", "ARIAL.TTF");
  user.link("LiberationSans-Regular.ttf", "arial.ttf");
  user.link("LiberationMono-Regular.ttf", "arial.otf");
  user.link("LiberationMono-Regular.ttf", "a/b/c/d/e/f/cour.ttf");   // six levels down: read
  user.link("LiberationMono-Bold.ttf", "a/b/c/d/e/f/g/courbd.ttf");  // seven: not read
  auto index = pdf::FontFileIndex::scan({system.root.string(), user.root.string(), "/no/such/folder"});
  ASSERT_TRUE(index.find("arial.ttf"));
  EXPECT_EQ(fs::path(*index.find("arial.ttf")).parent_path(), system.root);
  EXPECT_TRUE(index.find("arial.otf"));  // OpenType files are read too
  EXPECT_TRUE(index.find("cour.ttf"));
  EXPECT_FALSE(index.find("courbd.ttf"));
  auto font = pdf::load_font_file(index, 0);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->postscript_name, "LiberationSerif");
}

TEST(FontFiles, UnreadableCandidatesFallThrough) {
  if (!have_liberation()) GTEST_SKIP() << "Liberation fonts are not installed";
  FontFolder dir;
  dir.write("arial.ttf", "not a font at all");
  dir.link("LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf");
  // A truncated copy of a real font: the slot falls back to the next face.
  std::ifstream real(std::string(kLiberation) + "LiberationSerif-Regular.ttf", std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(real), {}};
  dir.write("times.ttf", bytes.substr(0, bytes.size() / 3));
  auto index = pdf::FontFileIndex::scan({dir.root.string()});
  auto sans = pdf::load_font_file(index, 0);
  ASSERT_TRUE(sans);
  EXPECT_EQ(sans->postscript_name, "LiberationSans");
  auto reg = pdf::test_fonts::from_folders({dir.root.string()});
  EXPECT_EQ(pdf::resolve_face(*reg, 4).slot, 0);
}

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

struct TempPdf {
  fs::path path;
  explicit TempPdf(const std::string& bytes, const std::string& name = "") {
    path = fs::temp_directory_path() / ("varnell_pdf_" + std::to_string(getpid()) + name + ".pdf");
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~TempPdf() { fs::remove(path); }
};

TEST(EmbeddedFonts, SubsetsWidthsAndTextExtraction) {
  if (!have_liberation()) GTEST_SKIP() << "Liberation fonts are not installed";
  FontFolder dir;
  dir.link("LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf");
  dir.link("LiberationSans-Bold.ttf", "LiberationSans-Bold.ttf");
  pdf::PdfDocument doc(pdf::test_fonts::from_folders({dir.root.string()}));
  auto& page = pdf::pdf_add_page(doc, 300, 200);
  pdf::pdf_text(
      page, 10, 50, 12, 0, 0,
      std::string_view("Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 g\xc4\x99\xc5\x9bl\xc4\x85 ja\xc5\xba\xc5\x84"));
  pdf::pdf_text(page, 10, 80, 12, 1, 0, std::string_view("Bold \xe2\x98\x83"));  // a snowman the font lacks
  pdf::pdf_text(page, 10, 110, 12, 3, 0, std::string_view("Slanted"));
  std::string bytes = pdf::pdf_finish(std::move(doc));
  EXPECT_NE(bytes.find("/Subtype /Type0 /BaseFont /"), std::string::npos);
  EXPECT_NE(bytes.find("+LiberationSans /Encoding /Identity-H"), std::string::npos);
  EXPECT_NE(bytes.find("/FontFile2"), std::string::npos);
  EXPECT_NE(bytes.find("<0000> <FFFD>"), std::string::npos);
  EXPECT_NE(bytes.find("/Flags 32 "), std::string::npos);
  // The bold italic face is drawn with the bold font, skewed.
  EXPECT_NE(bytes.find("/E2 12 Tf\n1 0 0.21 1 10 90 Tm"), std::string::npos);

  TempPdf file(bytes);
  if (have_tool("qpdf")) {
    EXPECT_EQ(run_tool("qpdf --check " + file.path.string()).find("[exit"), std::string::npos);
  }
  if (have_tool("pdffonts")) {
    std::string fonts = run_tool("pdffonts " + file.path.string());
    EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" no  "), std::string::npos) << fonts;  // every font embedded
  }
  if (have_tool("pdftotext")) {
    std::string text = run_tool("pdftotext -layout " + file.path.string() + " -");
    EXPECT_NE(text.find("Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 g\xc4\x99\xc5\x9bl\xc4\x85 ja\xc5\xba\xc5\x84"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Bold \xef\xbf\xbd"), std::string::npos) << text;
    EXPECT_NE(text.find("Slanted"), std::string::npos) << text;
  }
}

// Characters the face's font lacks are drawn and measured in the installed
// faces of other scripts: Chinese in the CJK face, superscript digits in the
// symbols face, each embedded with its glyphs and extracted as written.
TEST(EmbeddedFonts, MissingCharactersComeFromTheFallbackFaces) {
  const fs::path cjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  const fs::path symbols = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!have_liberation() || !fs::exists(cjk) || !fs::exists(symbols))
    GTEST_SKIP() << "Liberation, WenQuanYi Micro Hei or DejaVu Sans is not installed";
  FontFolder dir;
  dir.link("LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf");
  dir.link("LiberationSans-Bold.ttf", "LiberationSans-Bold.ttf");
  fs::create_symlink(cjk, dir.root / cjk.filename());
  fs::create_symlink(symbols, dir.root / symbols.filename());
  auto reg = pdf::test_fonts::from_folders({dir.root.string()});

  const std::string_view tokyo = "\xe6\x9d\xb1\xe4\xba\xac", osaka = "\xe5\xa4\xa7\xe9\x98\xaa";
  const std::string_view power = "x\xe2\x81\xb4 + x\xe2\x81\xb5";  // x⁴ + x⁵
  // Ideographs are an em wide in the CJK face, not the width of a missing glyph.
  EXPECT_NEAR(pdf::face_text_width(*reg, 0, 10, tokyo), 20.0f, 0.5f);
  const float x_width = pdf::face_text_width(*reg, 0, 10, std::string_view("x"));
  EXPECT_GT(pdf::face_text_width(*reg, 0, 10, std::string_view("x\xe2\x81\xb4")), x_width + 2);

  pdf::PdfDocument doc(reg);
  auto& page = pdf::pdf_add_page(doc, 300, 200);
  pdf::pdf_text(page, 10, 50, 12, 0, 0, "City " + std::string(tokyo));
  pdf::pdf_text(page, 10, 80, 12, 1, 0, osaka);
  pdf::pdf_text(page, 10, 110, 12, 0, 0, power);
  std::string bytes = pdf::pdf_finish(std::move(doc));
  EXPECT_EQ(bytes.find("<0000> <FFFD>"), std::string::npos) << "a character was drawn as a missing glyph";

  TempPdf file(bytes);
  if (have_tool("qpdf")) {
    EXPECT_EQ(run_tool("qpdf --check " + file.path.string()).find("[exit"), std::string::npos);
  }
  if (have_tool("pdffonts")) {
    std::string fonts = run_tool("pdffonts " + file.path.string());
    EXPECT_NE(fonts.find("WenQuanYi"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" no  "), std::string::npos) << fonts;
  }
  if (have_tool("pdftotext")) {
    std::string text = run_tool("pdftotext -layout " + file.path.string() + " -");
    EXPECT_NE(text.find("City " + std::string(tokyo)), std::string::npos) << text;
    EXPECT_NE(text.find(osaka), std::string::npos) << text;
    EXPECT_NE(text.find(power), std::string::npos) << text;
  }
}

constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kWenQuanYi = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// A registry whose only CJK face is one collection, beside Liberation Sans.
struct OneCjkFace {
  FontFolder dir;
  std::shared_ptr<pdf::FontRegistry> reg;
  explicit OneCjkFace(const fs::path& collection) {
    dir.link("LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf");
    dir.link("LiberationSans-Bold.ttf", "LiberationSans-Bold.ttf");
    fs::create_symlink(collection, dir.root / collection.filename());
    reg = pdf::test_fonts::from_folders({dir.root.string()});
  }
};

bool have_noto_cjk() { return have_liberation() && fs::exists(kNotoCjk); }
// Noto CJK where it is installed, else WenQuanYi; none without either.
std::optional<fs::path> any_cjk_face() {
  if (!have_liberation()) return std::nullopt;
  for (const char* path : {kNotoCjk, kWenQuanYi})
    if (fs::exists(path)) return fs::path(path);
  return std::nullopt;
}

// Dark pixels of the first page, rasterised in grey at 72 dots an inch.
size_t dark_pixels(const fs::path& pdf) {
  const std::string pgm = run_tool("pdftoppm -gray -r 72 -f 1 -l 1 " + pdf.string());
  size_t pos = 0;
  int fields = 0;
  while (fields < 4 && pos < pgm.size()) {  // "P5", width, height, maximum
    while (pos < pgm.size() && std::isspace(uint8_t(pgm[pos]))) ++pos;
    while (pos < pgm.size() && !std::isspace(uint8_t(pgm[pos]))) ++pos;
    ++fields;
  }
  size_t dark = 0;
  for (size_t i = pos + 1; i < pgm.size(); ++i) dark += uint8_t(pgm[i]) < 128;
  return dark;
}

// Han and kana come from the CFF outlines of the CJK collection, embedded as
// a subset that readers draw and extract; a Japanese interface takes the
// collection's Japanese member, any other the Chinese one.
TEST(EmbeddedFonts, HanAndKanaInTheCffOutlinesOfNotoCjk) {
  if (!have_noto_cjk()) GTEST_SKIP() << "Liberation or Noto Sans CJK is not installed";
  OneCjkFace fonts(kNotoCjk);
  const pdf::ResolvedFace sans = pdf::resolve_face(*fonts.reg, 0);
  for (auto [japanese, slot, member] : {std::tuple{false, pdf::kHanChineseSlot, 2u},
                                        std::tuple{true, pdf::kHanJapaneseSlot, 0u}}) {
    fonts.reg->japanese_han = japanese;
    const pdf::CharFont f = pdf::font_for_char(*fonts.reg, sans, U'\u6771');
    ASSERT_TRUE(f.font) << japanese;
    EXPECT_EQ(f.slot, slot);
    EXPECT_TRUE(f.font->cff);
    EXPECT_EQ(f.font->face_index, member);
  }
  fonts.reg->japanese_han = true;
  const std::string_view lines[] = {"\xe5\xa3\xb2\xe4\xb8\x8a\xe9\x9b\x86\xe8\xa8\x88",   // 売上集計
                                    "\xe6\x9d\xb1\xe4\xba\xac\xe6\x9c\xac\xe5\xba\x97",   // 東京本店
                                    "\xe3\x83\x8e\xe3\x83\xbc\xe3\x83\x88PC"};          // ノートPC
  EXPECT_NEAR(pdf::face_text_width(*fonts.reg, 0, 10, lines[1]), 40.0f, 0.5f);
  pdf::PdfDocument doc(fonts.reg);
  auto& page = pdf::pdf_add_page(doc, 300, 200);
  for (size_t i = 0; i < std::size(lines); ++i) pdf::pdf_text(page, 10, 40 + 30 * float(i), 16, 0, 0, lines[i]);
  EXPECT_TRUE(pdf::pdf_missing_chars(doc).empty());
  const std::string bytes = pdf::pdf_finish(std::move(doc));
  EXPECT_EQ(bytes.find("<0000> <FFFD>"), std::string::npos) << "a character was drawn as a missing glyph";
  // A subset of a few glyphs, not the twenty-megabyte collection.
  EXPECT_LT(bytes.size(), 200'000u);
  TempPdf file(bytes);
  if (have_tool("pdffonts")) {
    const std::string listed = run_tool("pdffonts " + file.path.string());
    EXPECT_NE(listed.find("NotoSansCJKjp-Regular"), std::string::npos) << listed;
    EXPECT_NE(listed.find("CID Type 0C"), std::string::npos) << listed;
    EXPECT_EQ(listed.find(" no  "), std::string::npos) << listed;
    EXPECT_EQ(listed.find("[exit"), std::string::npos) << listed;
  }
  if (have_tool("pdftotext")) {
    const std::string text = run_tool("pdftotext " + file.path.string() + " -");
    for (std::string_view line : lines) EXPECT_NE(text.find(line), std::string::npos) << text;
  }
  if (have_tool("pdftoppm")) {
    // Drawn glyphs, not the missing glyph's box: one stroke holds far less
    // ink than a many-stroked ideograph.
    pdf::PdfDocument one(fonts.reg), many(fonts.reg);
    pdf::pdf_text(pdf::pdf_add_page(one, 100, 100), 10, 60, 40, 0, 0, std::string_view("\xe4\xb8\x80"));  // 一
    pdf::pdf_text(pdf::pdf_add_page(many, 100, 100), 10, 60, 40, 0, 0, std::string_view("\xe9\x9b\x86"));  // 集
    TempPdf one_file(pdf::pdf_finish(std::move(one)), "one");
    const size_t one_ink = dark_pixels(one_file.path);
    TempPdf many_file(pdf::pdf_finish(std::move(many)), "many");
    const size_t many_ink = dark_pixels(many_file.path);
    EXPECT_GT(one_ink, 10u);
    EXPECT_GT(many_ink, 3 * one_ink) << one_ink;
  }
}

// A character no installed font has is named, not silently boxed.
TEST(EmbeddedFonts, CharactersNoFontDrawsAreNamed) {
  const std::optional<fs::path> cjk = any_cjk_face();
  if (!cjk) GTEST_SKIP() << "Liberation or a CJK face is not installed";
  OneCjkFace fonts(*cjk);
  pdf::PdfDocument doc(fonts.reg);
  pdf::pdf_text(pdf::pdf_add_page(doc, 300, 200), 10, 40, 12, 0, 0,
                std::string_view("\xe6\x9d\xb1 \xe0\xb8\x81\xe0\xb8\x81 \xe0\xb8\x82"));  // 東 กก ข
  pdf::pdf_text(pdf::pdf_add_page(doc, 300, 200), 10, 40, 12, 0, 0, std::string_view("ok \xe0\xb8\x81"));
  EXPECT_EQ(pdf::pdf_missing_chars(doc), U"\u0e01\u0e02");
  pdf::PdfDocument standard(pdf::test_fonts::standard_faces_only());
  pdf::pdf_text(pdf::pdf_add_page(standard, 300, 200), 10, 40, 12, 0, 0, std::string_view("caf\xc3\xa9? \xe6\x9d\xb1"));
  EXPECT_EQ(pdf::pdf_missing_chars(standard), U"\u6771");
}

// Bold text is bold in every script: the run in the CJK fallback face is
// stroked like a synthetic bold, while Latin letters use the bold file.
TEST(EmbeddedFonts, BoldHanIsEmboldened) {
  const std::optional<fs::path> cjk = any_cjk_face();
  if (!cjk) GTEST_SKIP() << "Liberation or a CJK face is not installed";
  OneCjkFace fonts(*cjk);
  const std::string_view title = "\xe6\x94\xaf\xe5\xba\x97\xe5\x88\xa5\xe5\xa3\xb2\xe4\xb8\x8a\xe5\xa0\xb1\xe5\x91\x8a\xe6\x9b\xb8";  // 支店別売上報告書
  std::string pdfs[2];
  for (int bold = 0; bold < 2; ++bold) {
    pdf::PdfDocument doc(fonts.reg);
    auto& page = pdf::pdf_add_page(doc, 400, 100);
    pdf::pdf_text(page, 10, 60, 30, bold, 0, "Q4 " + std::string(title));
    const std::string& content = page.content;
    const size_t han = content.find("/E" + std::to_string(pdf::kHanChineseSlot + 1) + " ");
    ASSERT_NE(han, std::string::npos) << content;
    const size_t latin = content.find("/E" + std::to_string(bold + 1) + " ");
    ASSERT_NE(latin, std::string::npos) << content;
    // The bold Latin run is drawn as filled outlines of the bold file.
    EXPECT_EQ(content.substr(0, latin).find("2 Tr"), std::string::npos) << content;
    EXPECT_EQ(content.substr(latin, han - latin).rfind("2 Tr") != std::string::npos, bool(bold)) << content;
    pdfs[bold] = pdf::pdf_finish(std::move(doc));
  }
  if (!have_tool("pdftoppm")) return;
  TempPdf regular(pdfs[0], "regular"), bold(pdfs[1], "bold");
  const size_t regular_ink = dark_pixels(regular.path), bold_ink = dark_pixels(bold.path);
  EXPECT_GT(double(bold_ink), 1.15 * double(regular_ink)) << regular_ink << " " << bold_ink;
}

TEST(EmbeddedFonts, StandardFontsWhenSystemFontsAreOff) {
  pdf::PdfDocument doc(pdf::test_fonts::standard_faces_only());
  auto& page = pdf::pdf_add_page(doc, 300, 200);
  pdf::pdf_text(page, 10, 50, 12, 4, 0, std::string_view("Serif \xc3\xa9t\xc3\xa9"));
  pdf::pdf_fill_rect(page, 10, 60, 100, 20, 0x3366CC);
  TempPdf file(pdf::pdf_finish(std::move(doc)));
  if (have_tool("qpdf")) {
    EXPECT_EQ(run_tool("qpdf --check " + file.path.string()).find("[exit"), std::string::npos);
  }
  if (have_tool("pdffonts")) {
    EXPECT_NE(run_tool("pdffonts " + file.path.string()).find("Times-Roman"), std::string::npos);
  }
  if (have_tool("pdftotext")) {
    EXPECT_NE(run_tool("pdftotext " + file.path.string() + " -").find("Serif \xc3\xa9t\xc3\xa9"),
              std::string::npos);
  }
}

}  // namespace
