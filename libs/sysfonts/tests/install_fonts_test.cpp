/*
 * Installs fonts from a throwaway folder tree and checks the FontSetup that comes out. Tests put
 * tiny generated fonts under a Root, hand its FontEnvironment to install_fonts, and compare font
 * keys and their order in a family's chain, whose front is the preferred face. Workbook fonts are
 * described in system_list, a pointer to a local vector that has to live through the call. The
 * CellFonts tests then ask which family a font name with bold and italic flags leads to in such a
 * setup.
 */
#include "sysfonts/install_fonts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "painter/log.h"
#include "sysfonts/cell_fonts.h"
#include "tiny_font.h"

namespace sysfonts {
namespace {

namespace fs = std::filesystem;
using painter::FontFamily;
using testing::FontNames;
using testing::TinyFontWriter;

// A temporary folder tree used as the file system's root and removed when the object goes out of
// scope, also when an ASSERT ends the test early. A copy would remove the same folder, so it is
// used in place. The home is a fixed name instead of the user's own.
struct Root {
  fs::path path;
  FontEnvironment env;
  Root() {
    // With the process id, keeps Roots of one run and of parallel runs apart.
    static int n = 0;
    path = fs::temp_directory_path() /
           ("varnell-root-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::create_directories(path);
    env.root = path.string();
    env.home = "/home/nobody";
  }
  ~Root() { fs::remove_all(path); }
  void add(const std::string& file, const std::vector<uint8_t>& bytes) {
    // Joined as plain text, so file has to begin with a slash.
    TinyFontWriter::write(path.string() + file, bytes);
  }
};

// Looks a family up with at(), which throws for an unbound name instead of adding an empty chain.
// The result refers into s and is valid only as long as s is.
const std::vector<std::string>& chain(const painter::FontSetup& s, const std::string& family) {
  return s.families.at(FontFamily::named(family));
}

// True puts Chinese first here, the opposite sense of the flag install_fonts takes, where true
// puts Japanese first.
TEST(FallbackFonts, OrderAndCounts) {
  FontEnvironment env;
  auto zh_first = fallback_fonts(true, env);
  auto ja_first = fallback_fonts(false, env);
  std::vector<std::string> keys;
  for (auto& f : ja_first) keys.push_back(f.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"sys-cjk-han-ja", "sys-cjk-han-zh", "sys-cjk-hangul", "sys-thai",
                                            "sys-hebrew", "sys-symbols", "sys-symbols-2"}));
  EXPECT_EQ(zh_first[0].key, "sys-cjk-han-zh");
  // One count per key, in the order of keys above: 23 paths for sys-cjk-han-ja, 55 for
  // sys-cjk-han-zh, and so on. Adding or dropping a candidate path changes its number here.
  std::vector<size_t> counts;
  for (auto& f : ja_first) counts.push_back(f.candidates.size());
  EXPECT_EQ(counts, (std::vector<size_t>{23, 55, 22, 17, 21, 9, 6}));
  EXPECT_EQ(ja_first[0].candidates[0].path, "C:\\Windows\\Fonts\\YuGothR.ttc");
  env.windir = "D:\\WIN";
  EXPECT_EQ(fallback_fonts(false, env)[0].candidates[0].path, "D:\\WIN\\Fonts\\YuGothR.ttc");
}

// An empty root leaves the ui and mono-bold chains equal to the painter's built-in ones, and each
// fixed family still needs at least one font because the painter refuses a family without any.
TEST(InstallFonts, NothingInstalledStillRegistersEveryFixedFamily) {
  Root root;
  painter::FontSetup s = install_fonts(false, {}, root.env);
  auto builtin = painter::font_setup_default();
  EXPECT_EQ(chain(s, "ui"), builtin.families.at(FontFamily::proportional()));
  EXPECT_EQ(chain(s, "mono-bold"), builtin.families.at(FontFamily::monospace()));
  EXPECT_EQ(s.families.at(FontFamily::proportional()), chain(s, "ui"));
  for (const std::string& f : fixed_family_names()) EXPECT_FALSE(chain(s, f).empty()) << f;
}

TEST(InstallFonts, CellFaceServesItsStylesAndTheOtherFamilies) {
  Root root;
  root.add("/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf",
           TinyFontWriter::font({"Carlito", "Regular"}));
  root.add("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", TinyFontWriter::font({"DejaVu Sans", "Book"}));
  painter::FontSetup s = install_fonts(false, {}, root.env);
  ASSERT_TRUE(s.fonts.count("sys-cell"));
  // Only a Regular file exists, so the bold family is led by it too.
  EXPECT_EQ(chain(s, "cell-bold").front(), "sys-cell");
  // DejaVu Sans serves "ui" and, as the Hebrew fallback, every fixed family; the
  // symbol fallback reaches the same file later and gets no face.
  const auto& ui = chain(s, "ui");
  EXPECT_EQ(ui.front(), "sys-ui");
  auto cell_at = std::find(ui.begin(), ui.end(), "sys-cell");
  auto symbols_at = std::find(ui.begin(), ui.end(), "sys-hebrew");
  EXPECT_FALSE(s.fonts.count("sys-symbols"));
  ASSERT_NE(cell_at, ui.end());
  ASSERT_NE(symbols_at, ui.end());
  EXPECT_LT(cell_at, symbols_at);  // the cell face comes before the script fallbacks
  // The cell face is this family's own and also serves other families as a fallback; it must not
  // be entered twice here.
  EXPECT_EQ(std::count(chain(s, "cell").begin(), chain(s, "cell").end(), "sys-cell"), 1);
}

// The three faces share one file, and a file goes to the first fallback that wants it. With
// Japanese first that takes face 0, otherwise the SC face, index 2; the other Han key and Hangul
// then get nothing, although the KR face is in the file.
TEST(InstallFonts, SharedCollectionGoesToTheFirstFamilyOnly) {
  for (bool japanese : {false, true}) {
    Root root;
    root.add("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
             TinyFontWriter::collection({{"Noto Sans CJK JP", "Regular"},
                                         {"Noto Sans CJK KR", "Regular"},
                                         {"Noto Sans CJK SC", "Regular"}}));
    painter::FontSetup s = install_fonts(japanese, {}, root.env);
    std::string winner = japanese ? "sys-cjk-han-ja" : "sys-cjk-han-zh";
    ASSERT_TRUE(s.fonts.count(winner)) << japanese;
    EXPECT_EQ(s.fonts.at(winner)->face_index, japanese ? 0u : 2u);
    EXPECT_FALSE(s.fonts.count(japanese ? "sys-cjk-han-zh" : "sys-cjk-han-ja"));
    EXPECT_FALSE(s.fonts.count("sys-cjk-hangul"));
  }
}

TEST(InstallFonts, UnusableCandidateIsSkippedWithAWarning) {
  Root root;
  root.add("/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf",
           TinyFontWriter::font({"Carlito", "Regular", false}));
  std::vector<std::string> lines;
  auto previous = painter::set_log_sink([&](std::string_view, std::string_view t) { lines.emplace_back(t); });
  painter::FontSetup s = install_fonts(false, {}, root.env);
  // The sink holds a reference to lines, so the previous one is put back before an ASSERT can
  // leave the test.
  painter::set_log_sink(previous);
  EXPECT_FALSE(s.fonts.count("sys-cell"));
  ASSERT_FALSE(lines.empty());
  // rfind limited to position 0 tests for a prefix, which leaves the wording of the reason open.
  // The logged path does not include the root.
  EXPECT_EQ(
      lines[0].rfind("skipping font /usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf (face 0): ", 0),
      0u);
}

TEST(InstallFonts, WorkbookFamilyWithOnlyABoldFace) {
  Root root;
  root.add("/x/TestaBold.ttf", TinyFontWriter::font({"Testa", "Bold"}));
  std::vector<SystemFontFace> list{{"Testa", root.path.string() + "/x/TestaBold.ttf", 0, 700, false, false}};
  root.env.system_list = &list;
  // Names match without regard to case, and the ids take the list's spelling: asking for testa
  // binds fnt:Testa. The two letters at the end stand for bold and italic, n meaning off, and the
  // one Bold face serves all four styles.
  painter::FontSetup s = install_fonts(false, {"testa", "Missing"}, root.env);
  for (const char* id : {"fnt:Testa:nn", "fnt:Testa:bn", "fnt:Testa:ni", "fnt:Testa:bi"}) {
    ASSERT_TRUE(s.families.count(FontFamily::named(id))) << id;
    EXPECT_EQ(chain(s, id).front(), "fnt-src:Testa:TestaBold.ttf:0");
  }
  EXPECT_EQ(font_family_for(s, "Testa", true, false), FontFamily::named("fnt:Testa:bn"));
  EXPECT_EQ(font_family_for(s, "testa", true, false), FontFamily::named("cell-bold"));  // ids compare exactly
  // With no script fallback installed, the workbook family's tail is the
  // built-in proportional chain.
  auto builtin = painter::font_setup_default().families.at(FontFamily::proportional());
  const auto& c = chain(s, "fnt:Testa:nn");
  EXPECT_EQ(std::vector<std::string>(c.begin() + 1, c.end()), builtin);
}

// Fonts the workbook names but the computer lacks are drawn in the faces
// print measures them with: Calibri in Carlito, Cambria without Caladea in
// the serif substitute, an unknown sans in Liberation Sans.
TEST(InstallFonts, MissingWorkbookFontsTakeTheirSubstitutes) {
  Root root;
  const std::pair<const char*, FontNames> files[] = {
      {"/c/Carlito-Regular.ttf", {"Carlito", "Regular"}},
      {"/c/Carlito-Bold.ttf", {"Carlito", "Bold"}},
      {"/l/LiberationSans-Regular.ttf", {"Liberation Sans", "Regular"}},
      {"/l/LiberationSerif-Regular.ttf", {"Liberation Serif", "Regular"}}};
  std::vector<SystemFontFace> list;
  for (const auto& [file, names] : files) {
    root.add(file, TinyFontWriter::font(names));
    list.push_back(
        {names.family, root.path.string() + file, 0, names.style == "Bold" ? 700.f : 400.f, false, false});
  }
  root.env.system_list = &list;
  painter::FontSetup s = install_fonts(false, {"Calibri", "Verdana", "Cambria", "Carlito"}, root.env);
  // The key holds the requested family as well as the file, so Carlito-Regular.ttf appears under
  // both Calibri and Carlito. Bold Calibri finds Carlito's bold file; italic Verdana has no italic
  // file to use and takes the regular one.
  const std::pair<const char*, const char*> fronts[] = {
      {"fnt:Calibri:nn", "fnt-src:Calibri:Carlito-Regular.ttf:0"},
      {"fnt:Calibri:bn", "fnt-src:Calibri:Carlito-Bold.ttf:0"},
      {"fnt:Verdana:ni", "fnt-src:Verdana:LiberationSans-Regular.ttf:0"},
      {"fnt:Cambria:nn", "fnt-src:Cambria:LiberationSerif-Regular.ttf:0"},
      {"fnt:Carlito:nn", "fnt-src:Carlito:Carlito-Regular.ttf:0"}};
  for (const auto& [id, front] : fronts) {
    ASSERT_TRUE(s.families.count(FontFamily::named(id))) << id;
    EXPECT_EQ(chain(s, id).front(), front) << id;
  }
  EXPECT_EQ(font_family_for(s, "Calibri", true, false), FontFamily::named("fnt:Calibri:bn"));
  EXPECT_EQ(font_family_for(s, "Verdana", false, false), FontFamily::named("fnt:Verdana:nn"));
}

// A workbook font, installed or drawn in its substitute, reaches the script
// fallbacks after its own faces: a CJK text in a Calibri cell is drawn in the
// CJK face instead of as missing glyphs.
TEST(InstallFonts, WorkbookFamiliesFallBackToTheScriptFaces) {
  Root root;
  root.add("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
           TinyFontWriter::collection({{"WenQuanYi Micro Hei", "Regular"}}));
  root.add("/c/Carlito-Regular.ttf", TinyFontWriter::font({"Carlito", "Regular"}));
  std::vector<SystemFontFace> list{{"Carlito", root.path.string() + "/c/Carlito-Regular.ttf", 0, 400, false, false}};
  root.env.system_list = &list;
  painter::FontSetup s = install_fonts(false, {"Calibri", "Carlito"}, root.env);
  ASSERT_TRUE(s.fonts.count("sys-cjk-han-zh"));
  // Calibri is bound through its substitute, Carlito as installed; the bi style, with no file of
  // its own, must reach the CJK face too.
  for (const char* id : {"fnt:Calibri:nn", "fnt:Calibri:bi", "fnt:Carlito:nn"}) {
    ASSERT_TRUE(s.families.count(FontFamily::named(id))) << id;
    const auto& c = chain(s, id);
    auto cjk = std::find(c.begin(), c.end(), "sys-cjk-han-zh");
    ASSERT_NE(cjk, c.end()) << id;
    EXPECT_GT(cjk - c.begin(), 0) << id;  // after the font's own face
  }
}

// The embedded symbol face covers some kana and kanji in a smaller design
// of its own: every family reaches the script faces before it and before
// the installed symbol faces.
TEST(InstallFonts, ScriptFacesComeBeforeTheSymbolFaces) {
  Root root;
  root.add("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
           TinyFontWriter::collection({{"WenQuanYi Micro Hei", "Regular"}}));
  root.add("/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf",
           TinyFontWriter::font({"Noto Sans Symbols 2", "Regular"}));
  root.add("/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf",
           TinyFontWriter::font({"Carlito", "Regular"}));
  std::vector<SystemFontFace> list{{"Carlito", root.path.string() + "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf", 0, 400, false, false}};
  root.env.system_list = &list;
  for (bool japanese : {false, true}) {
    painter::FontSetup s = install_fonts(japanese, {"Carlito"}, root.env);
    ASSERT_TRUE(s.fonts.count("sys-cjk-han-zh"));
    ASSERT_TRUE(s.fonts.count("sys-symbols-2"));
    for (const char* id : {"ui", "ui-bold", "cell", "serif-italic", "mono", "fnt:Carlito:nn"}) {
      const auto& c = chain(s, id);
      // Gives the chain's size for a key that is missing. The last comparison below shows that
      // sys-symbols-2 is present, and as the other positions are smaller still, those keys are
      // present as well.
      auto at = [&](const char* key) { return std::find(c.begin(), c.end(), key) - c.begin(); };
      EXPECT_LT(at("sys-cjk-han-zh"), at("NotoEmoji-Regular")) << id;
      EXPECT_LT(at("NotoEmoji-Regular"), at("emoji-icon-font")) << id;
      EXPECT_LT(at("emoji-icon-font"), at("sys-symbols-2")) << id;
      EXPECT_LT(at("sys-symbols-2"), std::ptrdiff_t(c.size())) << id;
    }
  }
}

TEST(CellFonts, KeywordFamilies) {
  Root root;
  const painter::FontSetup s = install_fonts(false, {}, root.env);
  // No workbook fonts are registered, so the name picks a fixed family by class and the flags add
  // the suffix: Times New Roman with both set gives serif-bold-italic.
  struct Case {
    std::string name;
    bool bold, italic;
    std::string want;
  } cases[] = {{"Courier New", true, false, "mono-bold"},
               {"Microsoft Sans Serif", false, false, "cell"},
               {"Century Schoolbook", false, false, "serif"},  // as print classes it
               {"Garamond", false, true, "serif-italic"},
               {"Times New Roman", true, true, "serif-bold-italic"},
               {"Consolas", false, false, "mono"}};
  for (const Case& c : cases)
    EXPECT_EQ(font_family_for(s, c.name, c.bold, c.italic), FontFamily::named(c.want)) << c.name;
  EXPECT_EQ(cell_family_id("Arial", true, false), "fnt:Arial:bn");
  EXPECT_EQ(ui_font(12.5f), (painter::FontKey{12.5f, painter::FontFamily::named("ui")}));
  EXPECT_EQ(ui_bold_font(12), (painter::FontKey{12, painter::FontFamily::named("ui-bold")}));
}

// A family is named only when the setup the painter draws with binds it: one
// installed later (the next workbook's, another window's) does not count, and
// the painter refuses a family it has no fonts for.
TEST(CellFonts, OnlyFamiliesOfTheSetupInUseAreNamed) {
  Root root;
  root.add("/x/Testa.ttf", TinyFontWriter::font({"Testa", "Regular"}));
  std::vector<SystemFontFace> list{{"Testa", root.path.string() + "/x/Testa.ttf", 0, 400, false, false}};
  root.env.system_list = &list;
  const painter::FontSetup without = install_fonts(false, {}, root.env);
  // Same files and same list as above: the requested name is the only difference, so the first
  // setup falls back to the class family cell even though Testa is on disk.
  const painter::FontSetup with = install_fonts(false, {"Testa"}, root.env);
  EXPECT_EQ(font_family_for(with, "Testa", false, false), FontFamily::named("fnt:Testa:nn"));
  EXPECT_EQ(font_family_for(without, "Testa", false, false), FontFamily::named("cell"));
  EXPECT_EQ(font_family_for(without, "Times New Roman", false, true), FontFamily::named("serif-italic"));
  // Before any interface fonts are installed not even the fixed families are bound.
  EXPECT_EQ(font_family_for(painter::font_setup_default(), "Times New Roman", false, false),
            FontFamily::proportional());
}

TEST(CellFonts, RegularAndItalicWithoutBold) {
  Root root;
  root.add("/r.ttf", TinyFontWriter::font({"Duo", "Regular"}));
  root.add("/i.ttf", TinyFontWriter::font({"Duo", "Italic"}));
  std::vector<SystemFontFace> faces{{"Duo", root.path.string() + "/r.ttf", 0, 400, false, false},
                                    {"Duo", root.path.string() + "/i.ttf", 0, 400, true, false}};
  painter::FontSetup s = painter::font_setup_default();
  // Two faces still give four ids, as a style without its own face borrows one: bold uses the
  // regular file. The italic chain keeps the regular face behind the italic one.
  auto ids = register_system_family(s, "Duo", faces);
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_EQ(chain(s, "fnt:Duo:bn").front(), "fnt-src:Duo:r.ttf:0");
  EXPECT_EQ(chain(s, "fnt:Duo:ni").front(), "fnt-src:Duo:i.ttf:0");
  EXPECT_EQ(chain(s, "fnt:Duo:ni")[1], "fnt-src:Duo:r.ttf:0");
}

}  // namespace
}  // namespace sysfonts
