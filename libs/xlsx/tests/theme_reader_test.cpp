// Reading the theme part, and writing it back unchanged while the workbook's
// theme is the one read.

#include "xlsx/theme_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/workbook.h"
#include "package/package.h"
#include "package/xml/xml_reader.h"
#include "package/zip/zip_reader.h"
#include "passthrough_fixture.h"
#include "saved_package.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/theme_writer.h"

namespace theme_reader_test {

using testing::HasSubstr;

// Builds a theme part around the given pieces. `colors` and `fonts` land inside their schemes as
// raw XML, and `name` is a whole attribute with its leading space, so "" leaves the attribute out
// while ` name=""` writes an empty one. The format scheme holds an outerShdw that write_theme does
// not produce, which lets a test tell a part copied through from one written anew.
std::string theme_xml(const std::string& colors, const std::string& fonts = "",
                      const std::string& name = " name=\"T\"") {
  return "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"" + name +
         "><a:themeElements><a:clrScheme name=\"c\">" + colors + "</a:clrScheme><a:fontScheme name=\"f\">" +
         fonts +
         "</a:fontScheme><a:fmtScheme "
         "name=\"Mine\"><a:effectStyleLst><a:effectStyle><a:effectLst><a:outerShdw "
         "blurRad=\"57150\"/></a:effectLst></a:effectStyle></a:effectStyleLst></a:fmtScheme></"
         "a:themeElements>"
         "</a:theme>";
}

// A text that does not parse is reported as a non-fatal failure and gives a value-initialised
// theme, so the caller goes on without touching a failed result.
model::Theme read(const std::string& text) {
  auto root = package::parse_xml(text);
  EXPECT_TRUE(root.ok()) << text;
  return root.ok() ? xlsx::read_theme(*root) : model::Theme{};
}

// Each case fills in one scheme entry and looks at one slot of the result. Slots do not follow the
// order of the file: lt1 is slot 0 and dk1 slot 1, though dk1 is listed first in a written theme.
TEST(ThemeReader, ColoursBySlot) {
  const model::Theme defaults = model::theme_default();
  struct Case {
    const char* name;
    std::string colors;
    size_t slot;
    uint32_t expected;
  };
  // FFFFFE is deliberately not the FFFFFF that `window` stands for by itself, so that case shows
  // lastClr being preferred to val. An absent or empty lastClr falls back to val, and a system
  // colour not known by name leaves the default. The "missing entry" case sets accent5 but looks
  // at slot 6, which is accent3.
  const std::vector<Case> cases = {
      {"window text from lastClr", "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>", 1,
       0x000000},
      {"window from lastClr", "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFE\"/></a:lt1>", 0, 0xFFFFFE},
      {"window from val", "<a:lt1><a:sysClr val=\"window\"/></a:lt1>", 0, 0xFFFFFF},
      {"window text from val", "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"\"/></a:dk1>", 1, 0x000000},
      {"unknown system colour", "<a:dk2><a:sysClr val=\"menu\"/></a:dk2>", 3, defaults.colors[3]},
      {"alpha byte dropped", "<a:accent1><a:srgbClr val=\"FF1F497D\"/></a:accent1>", 4, 0x1F497D},
      {"lower case with plus", "<a:accent2><a:srgbClr val=\" +c0504d \"/></a:accent2>", 5, 0xC0504D},
      {"malformed keeps the default, sysClr not tried",
       "<a:accent3><a:srgbClr val=\"zz\"/><a:sysClr val=\"window\"/></a:accent3>", 6, defaults.colors[6]},
      {"preset colour keeps the default", "<a:accent4><a:prstClr val=\"red\"/></a:accent4>", 7,
       defaults.colors[7]},
      {"missing entry keeps the default", "<a:accent5><a:srgbClr val=\"123456\"/></a:accent5>", 6,
       defaults.colors[6]},
      {"followed hyperlink", "<a:folHlink><a:srgbClr val=\"800080\"/></a:folHlink>", 11, 0x800080},
  };
  // The case name goes into the message because the whole table runs in one test, and EXPECT lets
  // the later cases run after a failure.
  for (const Case& c : cases) EXPECT_EQ(read(theme_xml(c.colors)).colors[c.slot], c.expected) << c.name;
}

TEST(ThemeReader, NameAndFonts) {
  // The two fonts take different paths: a filled typeface is kept, while an empty one counts as
  // not given and yields the default Calibri.
  model::Theme t = read(theme_xml("",
                                  "<a:majorFont><a:latin typeface=\"Cambria\"/></a:majorFont>"
                                  "<a:minorFont><a:latin typeface=\"\"/></a:minorFont>"));
  EXPECT_EQ(t.name, "T");
  EXPECT_EQ(t.major_font, "Cambria");
  EXPECT_EQ(t.minor_font, "Calibri");
  // An empty name attribute is kept as an empty name; only an absent attribute, as in the next
  // check, brings in the default name.
  EXPECT_EQ(read(theme_xml("", "", " name=\"\"")).name, "");
  EXPECT_EQ(read(theme_xml("", "", "")).name, "Quorlin");
  // A root element that is not a theme gives the complete default theme, not an error.
  EXPECT_EQ(read("<other/>"), model::theme_default());
}

// Writer and reader must agree: whatever write_theme puts out for a filled-in theme has to be read
// back as an equal model.
TEST(ThemeReader, WrittenThemesReadBack) {
  model::Theme theme = model::theme_default();
  // The ampersand, quotes and angle brackets would break the XML or come back changed if the
  // writer did not escape them.
  theme.name = "R&D \"Blue\"";
  theme.major_font = "Segoe <UI>";
  // Gives each slot its own colour, so two swapped slots would show. Slot 0 gets 0x010203, slot 1
  // gets 0x020406 and slot 11 gets 0x0C1824; no byte overflows into its neighbour.
  for (size_t i = 0; i < theme.colors.size(); ++i) theme.colors[i] = uint32_t(0x010203 * (i + 1));
  EXPECT_EQ(read(xlsx::write_theme(theme)), theme);
  // An empty name and font are written as the defaults.
  model::Theme empty = model::theme_default();
  empty.name = "";
  empty.major_font = "";
  // The two defaults come from different sides. write_theme replaces an empty name by the default
  // one, while an empty font is written as an empty typeface and it is read_theme that turns it
  // into Calibri.
  model::Theme back = read(xlsx::write_theme(empty));
  EXPECT_EQ(back.name, "Quorlin");
  EXPECT_EQ(back.major_font, "Calibri");
}

// A package with one sheet and a theme part. The theme text is stored as given, without parsing,
// so a test can pass damaged XML as well.
xlsx_test::TypedPackage themed_package(const std::string& theme) {
  xlsx_test::TypedPackage pkg;
  pkg.sheets("<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>",
             {{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId2", "theme", "theme/theme1.xml"}});
  pkg.set("xl/theme/theme1.xml", theme, "application/vnd.openxmlformats-officedocument.theme+xml");
  return pkg;
}

TEST(ThemeImport, AnUnchangedThemeIsWrittenBackAsRead) {
  // The text carries the outerShdw of theme_xml, which the model cannot reproduce on saving;
  // equality below therefore needs the text that was read.
  const std::string theme = theme_xml("<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1>");
  auto opened = xlsx::import_xlsx(themed_package(theme).zip());
  ASSERT_TRUE(opened.ok());
  // Checks that the theme was really parsed into the model, since a part merely copied through
  // would pass the next check without that.
  EXPECT_EQ(opened->workbook.theme->colors[model::kThemeAccent1], 0x4F81BDu);
  EXPECT_EQ(xlsx_test::save(opened->workbook).text("xl/theme/theme1.xml"), theme);

  // A changed theme is written from the model: the new colour, the fixed format scheme.
  model::Workbook changed = opened->workbook;
  // One differing colour is enough to make the kept text unusable, because writing it back would
  // lose the edit. The edit is made on a copy, so `opened` still holds the theme as read.
  changed.theme.mut().colors[model::kThemeAccent1] = 0x112233;
  const std::string written = xlsx_test::save(changed).text("xl/theme/theme1.xml");
  EXPECT_THAT(written, HasSubstr("<a:accent1><a:srgbClr val=\"112233\"/></a:accent1>"));
  EXPECT_THAT(written, testing::Not(HasSubstr("outerShdw")));
}

// The target of the theme part's relationship `id` in a saved package.
std::string saved_theme_target(const xlsx_test::SavedParts& saved, std::string_view id) {
  const std::string* rels = saved.find("xl/theme/_rels/theme1.xml.rels");
  // The bracketed texts are not targets. They fail the caller's prefix check and then appear in
  // its message, telling which lookup went wrong.
  if (!rels) return "(no relationships)";
  const size_t at = rels->find("Id=\"" + std::string(id) + "\"");
  if (at == std::string::npos) return "(no " + std::string(id) + ")";
  // Steps back from the Id to the `<` that opens its element before looking for Target, so the
  // order of the attributes does not matter and the target of an earlier relationship is not
  // picked up.
  const size_t target = rels->find("Target=\"", rels->rfind('<', at));
  // The 8 is the length of `Target="`; the value runs from there up to the next quote.
  return rels->substr(target + 8, rels->find('"', target + 8) - target - 8);
}

TEST(ThemeImport, AThemeWithPicturesGoesBackWithThem) {
  const std::string theme = theme_xml("<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1>");
  xlsx_test::TypedPackage pkg = themed_package(theme);
  // The target is relative to the folder of the theme part, so `../media/image1.png` seen from
  // xl/theme is xl/media/image1.png, the part set next.
  pkg.set("xl/theme/_rels/theme1.xml.rels", xlsx_test::rels_of({{"rId1", "image", "../media/image1.png"}}));
  pkg.set("xl/media/image1.png", "PNG bytes of a fill", "image/png");
  auto opened = xlsx::import_xlsx(pkg.zip());
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened->workbook.theme->colors[model::kThemeAccent1], 0x4F81BDu);

  const xlsx_test::SavedParts saved = xlsx_test::save(opened->workbook);
  EXPECT_EQ(saved.text("xl/theme/theme1.xml"), theme);
  // The target is written as an absolute part name.
  const std::string target = saved_theme_target(saved, "rId1");
  // Only the folder is checked, as the picture may be given another file name on saving. The
  // prefix is 10 characters long, and ASSERT stops here so that a bracketed error text is not used
  // as a part name below.
  ASSERT_EQ(target.substr(0, 10), "/xl/media/") << target;
  // Part names in the saved package have no leading slash, so it is cut off before the lookup.
  EXPECT_EQ(saved.text(target.substr(1)), "PNG bytes of a fill");

  // A changed theme is written from the model, which links to nothing.
  model::Workbook changed = opened->workbook;
  changed.theme.mut().colors[model::kThemeAccent1] = 0x112233;
  const xlsx_test::SavedParts rewritten = xlsx_test::save(changed);
  EXPECT_EQ(rewritten.text("xl/theme/theme1.xml"), xlsx::write_theme(*changed.theme));
  // The relationships have to go together with the kept text: a theme written from the model has
  // no use for them.
  EXPECT_EQ(rewritten.find("xl/theme/_rels/theme1.xml.rels"), nullptr);
}

// The relationship points at a picture that is not in the package. The import still succeeds and
// the colours are kept in the model, but the theme text is given up as a whole, with a notice,
// rather than written back with a dangling link.
TEST(ThemeImport, AThemeWhosePicturesCannotBeKeptIsWrittenFromTheModel) {
  xlsx_test::TypedPackage pkg =
      themed_package(theme_xml("<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1>"));
  pkg.set("xl/theme/_rels/theme1.xml.rels", xlsx_test::rels_of({{"rId1", "image", "../media/missing.png"}}));
  auto opened = xlsx::import_xlsx(pkg.zip());
  ASSERT_TRUE(opened.ok());
  EXPECT_THAT(opened->notices, testing::Contains(HasSubstr("the pictures of the theme's fills were dropped")));
  const xlsx_test::SavedParts saved = xlsx_test::save(opened->workbook);
  EXPECT_EQ(saved.text("xl/theme/theme1.xml"), xlsx::write_theme(*opened->workbook.theme));
  EXPECT_EQ(saved.find("xl/theme/_rels/theme1.xml.rels"), nullptr);
}

// The start tag is never closed, so the part does not parse. A bad theme must not stop the
// workbook from opening.
TEST(ThemeImport, ADamagedThemeLeavesTheDefaultWithANotice) {
  auto opened = xlsx::import_xlsx(themed_package("<a:theme name=\"x").zip());
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(*opened->workbook.theme, model::theme_default());
  EXPECT_THAT(opened->notices, testing::Contains(HasSubstr("skipped xl/theme/theme1.xml")));
}

namespace fs = std::filesystem;

// Binary mode keeps line ends untranslated, which matters because the bytes are a ZIP. A file that
// cannot be opened gives an empty string.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every corpus workbook's theme reads the same from our saved file, and the
// part comes back byte for byte, with its relationships when it has them.
TEST(ThemeCorpus, ThemesSurviveASave) {
  // The environment variable takes precedence over the folder set at build time; without either
  // folder on disk the test is skipped, not failed.
  const fs::path root =
      std::getenv("VARNELL_CORPUS") ? fs::path(std::getenv("VARNELL_CORPUS")) : fs::path(VARNELL_CORPUS_DIR);
  if (!fs::exists(root)) GTEST_SKIP() << "corpus not found at " << root;
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Workbooks above 4 MiB (4,194,304 bytes) are left out.
    if (!entry.is_regular_file() || entry.file_size() > (4u << 20)) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".xlsx" && ext != ".xlsm") continue;
    const std::string bytes = file_bytes(entry.path());
    auto zip = package::ZipReader::open(bytes, 100'000);
    if (!zip.ok()) continue;
    // Stays empty when the package has no xl/theme/theme1.xml or that entry cannot be read; such a
    // workbook has nothing to compare and is passed over.
    std::optional<std::string> theme;
    bool theme_rels = false;
    for (size_t i = 0; i < zip->entries().size(); ++i) {
      const std::string& name = zip->entries()[i].name;
      if (name == "xl/theme/theme1.xml") {
        auto data = zip->read(i, 64u << 20);
        if (data.ok()) theme = std::move(data).value();
      }
      theme_rels = theme_rels || name == "xl/theme/_rels/theme1.xml.rels";
    }
    if (!theme) continue;
    auto opened = xlsx::import_xlsx(bytes);
    // Files that do not import are passed over, so the test speaks only for workbooks that open.
    // Once one has opened, failing to save or reopen it ends the test.
    if (!opened.ok()) continue;
    ++files;
    const std::string file = fs::relative(entry.path(), root).string();
    auto saved = xlsx::write_xlsx_package(opened->workbook, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok()) << file;
    auto again = xlsx::import_xlsx(saved->bytes);
    ASSERT_TRUE(again.ok()) << file;
    // Compares the themes as models after a full save and reopen; the checks below compare the
    // saved part itself with the bytes taken from the source package.
    EXPECT_EQ(*again->workbook.theme, *opened->workbook.theme) << file;
    const xlsx_test::SavedParts parts = xlsx_test::unpack(saved->bytes);
    EXPECT_EQ(parts.text("xl/theme/theme1.xml"), *theme) << file;
    EXPECT_EQ(parts.find("xl/theme/_rels/theme1.xml.rels") != nullptr, theme_rels) << file;
  }
  // Guards against an empty success: with so many ways to pass over a file, the loop could
  // otherwise compare nothing and still pass.
  EXPECT_GT(files, 100u);
}

}  // namespace theme_reader_test
