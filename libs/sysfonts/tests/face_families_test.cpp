// The one choice of faces for a workbook's font: the class by keywords, the
// family of the font or of its metric-compatible substitute, and the files
// of every family's four styles.

#include "sysfonts/face_families.h"

#include <gtest/gtest.h>

#include <string>

namespace sysfonts {
namespace {

// Pins the class of names whose words point different ways: "Sans Serif Book" has both serif and
// book in it yet is Sans, while "Bookman Old Style" is Serif. Case does not matter, and an empty
// name counts as Sans.
TEST(FontClass, FamiliesByKeyword) {
  const std::pair<const char*, FontClass> cases[] = {{"Consolas", FontClass::Mono},
                                                     {"Georgia", FontClass::Serif},
                                                     {"Liberation Sans", FontClass::Sans},
                                                     {"Microsoft Sans Serif", FontClass::Sans},
                                                     {"Bookman Old Style", FontClass::Serif},
                                                     {"Calibri", FontClass::Sans},
                                                     {"", FontClass::Sans},
                                                     {"Sans Serif Book", FontClass::Sans},
                                                     {"MONOSPACE", FontClass::Mono},
                                                     {"Times New Roman", FontClass::Serif},
                                                     {"Source Code Pro", FontClass::Mono},
                                                     {"Cambria", FontClass::Serif}};
  for (auto [name, want] : cases) EXPECT_EQ(font_class(name), want) << name;
}

// The name is compared whole, without regard to case or outer spaces, and a substitute's name
// leads to the font it stands for, so Carlito gives Calibri. Anything else goes by class: Calibri
// Light is not Calibri and ends at Arial, Georgia as a serif font at Times New Roman, Consolas at
// Courier New.
TEST(FaceFamilies, AFontTakesItsOwnFamilyElseItsClasss) {
  const std::pair<const char*, std::string_view> cases[] = {{"Calibri", "Calibri"},
                                                            {" calibri ", "Calibri"},
                                                            {"Carlito", "Calibri"},
                                                            {"Cambria", "Cambria"},
                                                            {"CALADEA", "Cambria"},
                                                            {"Arial", "Arial"},
                                                            {"Liberation Sans", "Arial"},
                                                            {"Arial Narrow", "Arial Narrow"},
                                                            {"Times New Roman", "Times New Roman"},
                                                            {"Courier New", "Courier New"},
                                                            {"Liberation Mono", "Courier New"},
                                                            {"Verdana", "Arial"},
                                                            {"Calibri Light", "Arial"},
                                                            {"Georgia", "Times New Roman"},
                                                            {"Consolas", "Courier New"},
                                                            {"", "Arial"}};
  for (auto [name, want] : cases) EXPECT_EQ(face_families()[face_family_of(name)].font, want) << name;
}

TEST(FaceFamilies, ClassFamiliesComeFirstAndEveryStyleHasFiles) {
  // Fatal, since the lines below index the list by class.
  ASSERT_EQ(face_families().size(), kFaceFamilyCount);
  // The class value is used directly as an index, so the families of the three classes must stand
  // at the front of the list in the enum's order.
  for (FontClass c : {FontClass::Sans, FontClass::Serif, FontClass::Mono})
    EXPECT_EQ(face_families()[size_t(c)].font_class, c);
  for (const FaceFamily& f : face_families()) {
    for (size_t style = 0; style < 4; ++style) {
      ASSERT_FALSE(f.files[style].empty()) << f.font << " " << style;
      for (std::string_view file : f.files[style]) EXPECT_FALSE(file.empty()) << f.font;
    }
    // The free substitute's files are listed: the regular face's name is
    // the substitute's without spaces.
    std::string stem(f.substitute);
    // "Liberation Sans" becomes "LiberationSans", which "LiberationSans-Regular.ttf" starts with.
    // One matching file is enough, as the list may name other files too.
    std::erase(stem, ' ');
    bool listed = false;
    for (std::string_view file : f.files[face_style(false, false)]) listed = listed || file.starts_with(stem);
    EXPECT_TRUE(listed) << f.font;
  }
  // The style is a number from 0 to 3 that indexes files: the second argument alone gives 2, and
  // both together give 3.
  EXPECT_EQ(face_style(true, true), 3u);
  EXPECT_EQ(face_style(false, true), 2u);
}

}  // namespace
}  // namespace sysfonts
