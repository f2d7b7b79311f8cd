/*
 * Checks font file parsing, folder scanning and the queries on a font list against tiny fonts
 * built in memory and a hand-written list, so most results do not depend on the fonts of the
 * machine. Tests that need files write them into a TempDir, which is removed when the test ends.
 * The last test changes an environment variable of the whole process, collects its results while
 * the change holds, and puts the old state back before it checks anything.
 */
#include "sysfonts/system_fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sysfonts/font_candidates.h"
#include "sysfonts/font_file.h"
#include "tiny_font.h"

namespace sysfonts {
namespace {

namespace fs = std::filesystem;
using testing::FontNames;
using testing::TinyFontWriter;

struct TempDir {
  fs::path path;
  TempDir() {
    // The process id keeps test processes running side by side apart, and the counter does so for
    // several folders within one process.
    path = fs::temp_directory_path() /
           ("varnell-fonts-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    fs::create_directories(path);
  }
  // remove_all deletes a symbolic link itself and does not follow it, so the link made in
  // ScanRules is no trouble here.
  ~TempDir() { fs::remove_all(path); }
  static int& counter() {
    static int c = 0;
    return c;
  }
};

TEST(FontFile, TinyFontIsReadable) {
  auto bytes = TinyFontWriter::font({"Testa", "Bold"});
  EXPECT_EQ(font_face_count(bytes), 1u);
  auto names = font_face_names(bytes, 0);
  ASSERT_TRUE(names);
  EXPECT_EQ(names->first, "Testa");
  EXPECT_EQ(names->second, "Bold");
  EXPECT_TRUE(font_face_usable(bytes, 0));
  // The third initializer sets with_cmap to false: names can be read from such a font, but no
  // character leads to a glyph, so it does not count as usable.
  EXPECT_FALSE(font_face_usable(TinyFontWriter::font({"NoMap", "Regular", false}), 0));
  std::vector<uint8_t> junk{'n', 'o', 'p', 'e', 0, 0, 0, 0};
  EXPECT_EQ(font_face_count(junk), 0u);
}

TEST(FontFile, CollectionCounts) {
  auto ttc = TinyFontWriter::collection({{"One", "Regular"}, {"Two", "Italic"}});
  EXPECT_EQ(font_face_count(ttc), 2u);
  EXPECT_EQ(font_face_names(ttc, 1)->first, "Two");
  // A header announcing more faces than the file holds yields none.
  std::vector<uint8_t> lying{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 200, 0, 0, 0, 16};
  // The count field says 200, whose offsets alone would need 800 bytes after the 12-byte header,
  // while the buffer ends at 16 bytes.
  EXPECT_EQ(font_face_count(lying), 0u);
}

TEST(FontFile, ReadRefusesFoldersAndHugeFiles) {
  TempDir dir;
  EXPECT_FALSE(read_font_file(dir.path.string()));
  fs::path big = dir.path / "big.ttf";
  { std::ofstream(big).put('x'); }
  // The stream above is closed at the end of its statement, so the file is there to be extended.
  // One byte past the limit tests the boundary itself.
  fs::resize_file(big, kMaxFontFileBytes + 1);
  EXPECT_FALSE(read_font_file(big.string()));
  EXPECT_FALSE(read_font_file((dir.path / "missing.ttf").string()));
}

// Compound words are the hard cases: "SemiBold" and "ExtraBold" both contain "Bold" but must give
// 600 and 800, not 700. A style without a weight word gives 400.
TEST(SystemFonts, StyleWords) {
  struct Case {
    std::string style;
    float weight;
    bool italic, condensed;
  } cases[] = {{"SemiBold Italic", 600, true, false}, {"Extra Light", 200, false, false},
               {"Bold Condensed", 700, false, true},  {"Book", 400, false, false},
               {"Regular", 400, false, false},        {"Black Oblique", 900, true, false},
               {"Narrow", 400, false, true},          {"ExtraBold", 800, false, false}};
  for (const Case& c : cases) {
    StyleTraits t = style_traits(c.style);
    EXPECT_EQ(t.weight, c.weight) << c.style;
    EXPECT_EQ(t.italic, c.italic) << c.style;
    EXPECT_EQ(t.condensed, c.condensed) << c.style;
  }
}

// The extension counts in any case and at any depth, but neither "skip.ttf.bak" nor the bare name
// ".ttf" qualifies, and a file that does not parse is dropped. The same root is passed twice and
// "link" leads back to "a", yet each face must be listed once.
TEST(SystemFonts, ScanRules) {
  TempDir dir;
  TinyFontWriter::write(dir.path / "a/Upper.TTF", TinyFontWriter::font({"Alpha", "Regular"}));
  TinyFontWriter::write(dir.path / "a/b/deep.otf", TinyFontWriter::font({"Beta", "Bold"}));
  TinyFontWriter::write(dir.path / "skip.ttf.bak", TinyFontWriter::font({"Gamma", "Regular"}));
  TinyFontWriter::write(dir.path / ".ttf", TinyFontWriter::font({"Delta", "Regular"}));
  TinyFontWriter::write(dir.path / "broken.ttf", {'n', 'o', 't'});
  TinyFontWriter::write(dir.path / "pair.ttc",
                        TinyFontWriter::collection({{"Eps", "Regular"}, {"Eps", "Italic"}}));
  fs::create_directory_symlink(dir.path / "a", dir.path / "link");
  auto list = scan_font_folders({dir.path.string(), dir.path.string()});
  // A multiset keeps repeats, so a face listed twice would fail the comparison; "Eps" is expected
  // twice, once for each face of the collection.
  std::multiset<std::string> families;
  for (const SystemFontFace& f : list) families.insert(f.family);
  EXPECT_EQ(families, (std::multiset<std::string>{"Alpha", "Beta", "Eps", "Eps"}));
  for (const SystemFontFace& f : list) {
    if (f.family == "Eps") {
      EXPECT_EQ(f.italic, f.face_index == 1);
    }
  }
}

std::vector<SystemFontFace> sample_list() {
  return {
      {"Arial", "/f/arialbd.ttf", 0, 700, false, false},    {"Arial", "/f/arialn.ttf", 0, 400, false, true},
      {"Arial", "/f/arial.ttf", 0, 400, false, false},      {"Arial", "/f/ariali.ttf", 0, 400, true, false},
      {"Segoe UI", "/f/segoeui.ttf", 0, 400, false, false}, {"zeta", "/f/zeta.ttf", 0, 400, false, false}};
}

TEST(SystemFonts, InstalledNamesUseInstalledSpelling) {
  auto list = sample_list();
  // Two spellings of one family give a single name, and a family that is not installed is dropped.
  EXPECT_EQ(installed_font_names(list, {"arial", "ARIAL", "Nope"}), (std::vector<std::string>{"Arial"}));
  EXPECT_EQ(installed_font_names(list, {"ZETA", "segoe ui", "arial"}),
            (std::vector<std::string>{"Arial", "Segoe UI", "zeta"}));
}

TEST(SystemFonts, FacesOfFamilyOrder) {
  // The sample holds Arial out of order on purpose: the result puts normal width first, then the
  // lighter weight, then upright before italic.
  auto faces = faces_of_family(sample_list(), "arial");
  ASSERT_EQ(faces.size(), 4u);
  EXPECT_EQ(faces[0].path, "/f/arial.ttf");
  EXPECT_EQ(faces[1].path, "/f/ariali.ttf");
  EXPECT_EQ(faces[2].path, "/f/arialbd.ttf");
  EXPECT_EQ(faces[3].path, "/f/arialn.ttf");  // condensed after every weight
}

TEST(SystemFonts, NameChoices) {
  EXPECT_EQ(font_name_choices(nullptr).size(), 17u);
  auto list = sample_list();
  auto names = font_name_choices(&list);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Arial"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Segoe UI"), 1);
  EXPECT_EQ(names.back(), "zeta");
  // The three installed families add just one name to the 17 offered without a list: "zeta".
  EXPECT_EQ(names.size(), 18u);
}

// Under a fontconfig sysroot the folders its configuration names, the user's
// own and every fixed candidate path are taken within the sysroot.
TEST(SystemFonts, FoldersAndCandidatesFollowTheSysroot) {
  TempDir root;
  fs::create_directories(root.path / "etc/fonts");
  std::ofstream(root.path / "etc/fonts/fonts.conf")
      << "<?xml version=\"1.0\"?>\n<fontconfig><dir>/opt/faces</dir></fontconfig>\n";
  const char* before = std::getenv("FONTCONFIG_SYSROOT");
  // setenv may invalidate the pointer getenv returned, so the value is copied first; afterwards
  // `before` is only tested for null.
  const std::string saved = before ? before : "";
  setenv("FONTCONFIG_SYSROOT", root.path.c_str(), 1);
  const std::vector<std::string> folders = system_font_folders();
  const FontEnvironment env = FontEnvironment::from_process();
  // The variable is restored before the first ASSERT, which returns from the test on failure and
  // would leave the sysroot set for later tests.
  if (before)
    setenv("FONTCONFIG_SYSROOT", saved.c_str(), 1);
  else
    unsetenv("FONTCONFIG_SYSROOT");
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.front(), root.path.string() + "/opt/faces");
  for (const std::string& f : folders) EXPECT_EQ(f.rfind(root.path.string() + "/", 0), 0u) << f;
  EXPECT_EQ(env.root, root.path.string());
}

}  // namespace
}  // namespace sysfonts
