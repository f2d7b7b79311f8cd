/*
 * Builds ordered lists of font files to try, for the interface and cell families and for the
 * scripts and symbols those may lack. Paths for Windows, macOS and Linux stand in the same list;
 * the code here neither asks which platform it runs on nor whether a file exists. FontEnvironment
 * supplies the Windows and home directories, so a caller can pass its own values in place of the
 * process's. The order of the add calls is the order of preference, which makes moving a line a
 * change of behaviour.
 */
#include "sysfonts/font_candidates.h"

#include <cstdlib>

namespace sysfonts {
namespace {

const char* const kS = "/System/Library/Fonts";
const char* const kU = "/System/Library/Fonts/Supplemental";
// These vectors are filled when the program starts, so the functions that loop over them must not
// be called from the initializer of a global in another source file. The order of directories sets
// the order of the candidates.
const std::vector<std::string> kL = {"/usr/share/fonts/truetype", "/usr/share/fonts",
                                     "/usr/local/share/fonts", "/usr/share/fonts/TTF"};
const std::vector<std::string> kN = {"/usr/share/fonts/opentype/noto", "/usr/share/fonts/google-noto-cjk",
                                     "/usr/share/fonts/noto-cjk",      "/usr/share/fonts/truetype/noto",
                                     "/usr/share/fonts/noto",          "/usr/share/fonts/truetype",
                                     "/usr/share/fonts/TTF",           "/usr/share/fonts",
                                     "/usr/local/share/fonts",         "/usr/local/share/fonts/noto-cjk"};
const std::vector<std::string> kT = {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto",
                                     "/usr/share/fonts/truetype", "/usr/share/fonts"};

// Checks that each lead byte is followed by as many continuation bytes as it announces. An empty
// string passes.
bool valid_utf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // The top bits of the lead byte give the length: 110 means 2, 1110 means 3, 11110 means 4. For
    // 0xC3, c >> 5 is 6, so n is 2. A continuation byte in this place gives 0 and is refused, and
    // so is a sequence cut off by the end of the string.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Keeps the candidates in the order they are added. The index picks a face within a collection
// file and is 0 for a file with a single face.
struct Builder {
  std::vector<FontCandidate> out;
  void add(std::string path, uint32_t index = 0) { out.push_back({std::move(path), index}); }
};

}  // namespace

// A variable that is not set leaves its field empty, so that the functions below can tell it from
// one that is set.
FontEnvironment FontEnvironment::from_process() {
  FontEnvironment env;
  if (const char* w = std::getenv("WINDIR")) env.windir = w;
  if (const char* h = std::getenv("HOME")) env.home = h;
  env.root = font_sysroot();
  return env;
}

// A WINDIR of D:\Win gives D:\Win\Fonts. If it is not set or is not valid UTF-8, the usual
// directory is used.
std::string FontEnvironment::windows_fonts() const {
  if (windir && valid_utf8(*windir)) return *windir + "\\Fonts";
  return "C:\\Windows\\Fonts";
}

// Builds one candidate list per script and then puts the families in order. prefer_chinese swaps
// the Japanese and Chinese families and changes nothing else. Their order matters because both
// kinds of font hold Han characters, with shapes that differ between the languages.
std::vector<FallbackFamily> fallback_fonts(bool prefer_chinese, const FontEnvironment& env) {
  auto W = [&](const char* file) { return env.windows_fonts() + "\\" + file; };
  Builder ja;
  ja.add(W("YuGothR.ttc"));
  ja.add(W("msgothic.ttc"));
  ja.add(std::string(kS) + "/\u30D2\u30E9\u30AE\u30CE\u89D2\u30B4\u30B7\u30C3\u30AF W3.ttc");
  for (const std::string& n : kN) {
    ja.add(n + "/NotoSansCJKjp-Regular.otf");
    ja.add(n + "/NotoSansCJK-Regular.ttc");
  }
  Builder zh;
  zh.add(W("msyh.ttc"));
  zh.add(W("simsun.ttc"));
  zh.add(W("simhei.ttf"));
  zh.add(std::string(kS) + "/Hiragino Sans GB.ttc");
  zh.add(std::string(kS) + "/PingFang.ttc");
  for (const std::string& n : kN) {
    zh.add(n + "/NotoSansCJKsc-Regular.otf");
    // The collection that the Japanese list also names, but another face of it: 2 here, 1 in the
    // Korean list and 0 in the Japanese one. A wrong index would draw the shapes of another
    // language.
    zh.add(n + "/NotoSansCJK-Regular.ttc", 2);
  }
  // A loop of its own, so that the Noto files of all directories come before the first of these.
  // In one loop, a file here from an early directory would precede Noto in a later one.
  for (const std::string& n : kN) {
    zh.add(n + "/wqy/wqy-microhei.ttc");
    zh.add(n + "/wenquanyi/wqy-microhei.ttc");
    zh.add(n + "/wqy-microhei.ttc");
  }
  Builder ko;
  ko.add(W("malgun.ttf"));
  ko.add(std::string(kS) + "/AppleSDGothicNeo.ttc");
  for (const std::string& n : kN) {
    ko.add(n + "/NotoSansCJKkr-Regular.otf");
    ko.add(n + "/NotoSansCJK-Regular.ttc", 1);
  }
  Builder thai;
  thai.add(W("LeelawUI.ttf"));
  thai.add(W("tahoma.ttf"));
  thai.add(W("micross.ttf"));
  thai.add(std::string(kU) + "/Thonburi.ttc");
  thai.add(std::string(kS) + "/SukhumvitSet.ttc");
  // Here the directory outweighs the font: Garuda in the first directory comes before Noto in the
  // second.
  for (const std::string& t : kT) {
    thai.add(t + "/NotoSansThai-Regular.ttf");
    thai.add(t + "/tlwg/Garuda.ttf");
    thai.add(t + "/garuda/Garuda.ttf");
  }
  Builder hebrew;
  hebrew.add(W("david.ttf"));
  hebrew.add(W("frank.ttf"));
  hebrew.add(W("tahoma.ttf"));
  hebrew.add(std::string(kS) + "/ArialHB.ttc");
  hebrew.add(std::string(kS) + "/SFHebrew.ttf");
  hebrew.add(std::string(kU) + "/Arial Hebrew.ttf");
  hebrew.add(std::string(kU) + "/David.ttf");
  hebrew.add(std::string(kS) + "/LucidaGrande.ttc");
  hebrew.add(std::string(kS) + "/Lucida Grande.ttc");
  for (const std::string& t : kT) {
    hebrew.add(t + "/NotoSansHebrew-Regular.ttf");
    hebrew.add(t + "/dejavu/DejaVuSans.ttf");
    hebrew.add(t + "/freefont/FreeSans.ttf");
  }
  Builder symbols;
  symbols.add(W("seguisym.ttf"));
  symbols.add("/System/Library/Fonts/Apple Symbols.ttf");
  for (const char* d :
       {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu-sans-fonts", "/usr/share/fonts/TTF",
        "/usr/share/fonts/dejavu", "/usr/share/fonts/truetype/ttf-dejavu", "/usr/local/share/fonts/dejavu",
        "/usr/local/share/fonts"})
    symbols.add(std::string(d) + "/DejaVuSans.ttf");
  Builder symbols2;
  for (const char* d : {"/usr/share/fonts/noto", "/usr/share/fonts/truetype/noto",
                        "/usr/share/fonts/opentype/noto", "/usr/share/fonts/google-noto-sans-symbols-2-fonts",
                        "/usr/share/fonts/google-noto", "/usr/local/share/fonts/noto"})
    symbols2.add(std::string(d) + "/NotoSansSymbols2-Regular.ttf");

  std::vector<FallbackFamily> out;
  // The lists are moved out of their builders, so ja and zh hold nothing useful after this line.
  FallbackFamily f_ja{"sys-cjk-han-ja", std::move(ja.out)}, f_zh{"sys-cjk-han-zh", std::move(zh.out)};
  if (prefer_chinese) {
    out.push_back(std::move(f_zh));
    out.push_back(std::move(f_ja));
  } else {
    out.push_back(std::move(f_ja));
    out.push_back(std::move(f_zh));
  }
  out.push_back({"sys-cjk-hangul", std::move(ko.out)});
  out.push_back({"sys-thai", std::move(thai.out)});
  out.push_back({"sys-hebrew", std::move(hebrew.out)});
  // The two symbol families are the only ones to set the third field; the others leave it at its
  // default.
  out.push_back({"sys-symbols", std::move(symbols.out), true});
  out.push_back({"sys-symbols-2", std::move(symbols2.out), true});
  return out;
}

// Built on the first call and kept until the program ends, so the reference stays valid. The names
// must match what font_family_for puts together: cell, serif or mono with "-bold", "-italic" or
// both. fixed_family_candidates takes the same names.
const std::vector<std::string>& fixed_family_names() {
  static const std::vector<std::string> names = {"ui",           "ui-bold",           "cell",  "cell-bold",
                                                 "cell-italic",  "cell-bold-italic",  "serif", "serif-bold",
                                                 "serif-italic", "serif-bold-italic", "mono",  "mono-bold",
                                                 "mono-italic",  "mono-bold-italic"};
  return names;
}

namespace {

// The file names of one style. The cell branch reads every field; the serif branch reads only cw,
// am, ls and ds, so its rows leave the others blank.
struct StyleFiles {
  const char *cm, *cw, *cl, *am, *aw, *ls, *ds;
};

// Uses the numbering of face_style: "cell-italic" with base "cell" gives 2. Whatever is none of
// the first three names counts as bold italic, so the result always fits a table of four rows.
int style_index(const std::string& family, const std::string& base) {
  if (family == base) return 0;
  if (family == base + "-bold") return 1;
  if (family == base + "-italic") return 2;
  return 3;
}

}  // namespace

// Gives the files for one of the fixed families, best first. "ui" and "ui-bold" are compared
// whole, the others by their prefix, with style_index choosing the row. A name that fits no branch
// gives an empty list.
std::vector<FontCandidate> fixed_family_candidates(const std::string& family, const FontEnvironment& env) {
  Builder b;
  const std::string W = env.windows_fonts();
  const std::string S = kS, U = kU;
  auto H = [&](const std::string& file) {
    // Without a usable HOME the path starts at /Library/Fonts, the directory shared by all users
    // on macOS.
    std::string home = env.home && valid_utf8(*env.home) ? *env.home : "";
    return home + "/Library/Fonts/" + file;
  };
  if (family == "ui") {
    b.add(S + "/SFNS.ttf");
    b.add(S + "/HelveticaNeue.ttc");
    b.add(W + "\\segoeui.ttf");
    for (const std::string& l : kL) {
      b.add(l + "/cantarell/Cantarell-Regular.otf");
      b.add(l + "/noto/NotoSans-Regular.ttf");
      b.add(l + "/dejavu/DejaVuSans.ttf");
      b.add(l + "/liberation/LiberationSans-Regular.ttf");
    }
    b.add("/usr/share/fonts/abattis-cantarell-fonts/Cantarell-Regular.otf");
    b.add("/usr/share/fonts/google-noto/NotoSans-Regular.ttf");
    b.add("/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf");
    b.add("/usr/share/fonts/liberation-sans-fonts/LiberationSans-Regular.ttf");
  } else if (family == "ui-bold") {
    // Bold is face 1 of the same collection that "ui" names with face 0.
    b.add(S + "/HelveticaNeue.ttc", 1);
    b.add(W + "\\segoeuib.ttf");
    for (const std::string& l : kL) {
      b.add(l + "/noto/NotoSans-Bold.ttf");
      b.add(l + "/dejavu/DejaVuSans-Bold.ttf");
      b.add(l + "/liberation/LiberationSans-Bold.ttf");
    }
    b.add("/usr/share/fonts/google-noto/NotoSans-Bold.ttf");
    b.add("/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf");
    b.add("/usr/share/fonts/liberation-sans-fonts/LiberationSans-Bold.ttf");
  } else if (family.rfind("cell", 0) == 0) {
    static const StyleFiles files[] = {
        {"Calibri.ttf", "calibri.ttf", "Carlito-Regular.ttf", "Arial.ttf", "arial.ttf",
         "LiberationSans-Regular.ttf", "DejaVuSans.ttf"},
        {"Calibri Bold.ttf", "calibrib.ttf", "Carlito-Bold.ttf", "Arial Bold.ttf", "arialbd.ttf",
         "LiberationSans-Bold.ttf", "DejaVuSans-Bold.ttf"},
        {"Calibri Italic.ttf", "calibrii.ttf", "Carlito-Italic.ttf", "Arial Italic.ttf", "ariali.ttf",
         "LiberationSans-Italic.ttf", "DejaVuSans-Oblique.ttf"},
        {"Calibri Bold Italic.ttf", "calibriz.ttf", "Carlito-BoldItalic.ttf", "Arial Bold Italic.ttf",
         "arialbi.ttf", "LiberationSans-BoldItalic.ttf", "DejaVuSans-BoldOblique.ttf"}};
    // rfind with position 0 can match only at the start, so the test above is a prefix test. The
    // row then follows the rest of the name: "cell-bold" takes row 1.
    const StyleFiles& f = files[style_index(family, "cell")];
    // Calibri and Carlito are listed in all their places before Arial, since Carlito has Calibri's
    // advance widths and Arial does not. Mixing the groups would let an installed Arial win over a
    // Carlito in a later directory.
    b.add(std::string("/Library/Fonts/") + f.cm);
    b.add(H(f.cm));
    b.add(W + "\\" + f.cw);
    for (const std::string& l : kL) {
      b.add(l + "/crosextra/" + f.cl);
      b.add(l + "/carlito/" + f.cl);
    }
    b.add(H(f.cl));
    b.add(U + "/" + f.am);
    b.add(W + "\\" + f.aw);
    // Within each directory Liberation comes before DejaVu, whose wider letters do not keep
    // Arial's widths.
    for (const std::string& l : kL) {
      b.add(l + "/liberation/" + f.ls);
      b.add(l + "/dejavu/" + f.ds);
    }
  } else if (family.rfind("serif", 0) == 0) {
    static const StyleFiles files[] = {
        {"", "times.ttf", "", "Times New Roman.ttf", "", "LiberationSerif-Regular.ttf", "DejaVuSerif.ttf"},
        {"", "timesbd.ttf", "", "Times New Roman Bold.ttf", "", "LiberationSerif-Bold.ttf",
         "DejaVuSerif-Bold.ttf"},
        {"", "timesi.ttf", "", "Times New Roman Italic.ttf", "", "LiberationSerif-Italic.ttf",
         "DejaVuSerif-Italic.ttf"},
        {"", "timesbi.ttf", "", "Times New Roman Bold Italic.ttf", "", "LiberationSerif-BoldItalic.ttf",
         "DejaVuSerif-BoldItalic.ttf"}};
    const StyleFiles& f = files[style_index(family, "serif")];
    b.add(U + "/" + f.am);
    b.add(W + "\\" + f.cw);
    for (const std::string& l : kL) {
      b.add(l + "/liberation/" + f.ls);
      b.add(l + "/dejavu/" + f.ds);
    }
  } else if (family.rfind("mono", 0) == 0) {
    static const char* const mw[] = {"consola.ttf", "consolab.ttf", "consolai.ttf", "consolaz.ttf"};
    static const char* const ds[] = {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                                     "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"};
    int m = style_index(family, "mono");
    // This file is offered for the regular style only; the other styles start with Menlo.
    if (m == 0) b.add(S + "/SFNSMono.ttf");
    // One collection holds all four styles, with the style number as face index: "mono-italic"
    // asks for face 2.
    b.add(S + "/Menlo.ttc", uint32_t(m));
    b.add(W + "\\" + mw[m]);
    for (const std::string& l : kL) b.add(l + "/dejavu/" + ds[m]);
  }
  // b.out is a member and not a local variable of its own, so a plain return would copy the
  // vector.
  return std::move(b.out);
}

}  // namespace sysfonts
