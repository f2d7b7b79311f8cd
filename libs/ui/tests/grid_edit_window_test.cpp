#include <gtest/gtest.h>

#include <string>

#include "ui/grid/edit_window.h"

namespace ui::grid {
namespace {

size_t chars_in(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

bool cut_at_character(std::string_view text, size_t at) {
  return at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// "é" is two bytes: windows cut between characters and count them right.
std::string accented(size_t pairs) {
  std::string s;
  for (size_t i = 0; i < pairs; ++i) s += i % 3 ? "ab" : "\xC3\xA9";
  return s;
}

TEST(EditWindow, HoldsTheCaretAndCountsTheCharactersBeforeIt) {
  const std::string ascii(100'000, 'x'), mixed = accented(50'000);
  struct Case {
    const std::string* text;
    size_t caret;
  };
  const Case cases[] = {
      {&ascii, 0}, {&ascii, 50'000}, {&ascii, 100'000}, {&mixed, 0}, {&mixed, 33'333}, {&mixed, chars_in(mixed)},
  };
  for (const Case& c : cases) {
    const EditWindow w = edit_window_around(*c.text, c.caret, std::nullopt);
    EXPECT_EQ(w.from_char, chars_in(std::string_view(*c.text).substr(0, w.from_byte))) << c.caret;
    EXPECT_LE(w.from_char, c.caret);
    EXPECT_GE(w.from_char + chars_in(w.of(*c.text)), c.caret);
    EXPECT_TRUE(cut_at_character(*c.text, w.from_byte) && cut_at_character(*c.text, w.to_byte)) << c.caret;
    EXPECT_LE(w.to_byte - w.from_byte, 2 * kEditWindowBytes);
  }
  const EditWindow at_end = edit_window_around(ascii, ascii.size(), std::nullopt);
  EXPECT_EQ(at_end.to_byte, ascii.size());
}

TEST(EditWindow, AShortTextIsEditedWhole) {
  const std::string text = accented(kEditWindowBytes / 2);
  EXPECT_EQ(edit_window_around(text, 3, std::nullopt), (EditWindow{0, text.size(), 0}));
}

TEST(EditWindow, MovesOnlyWhenTheCaretNearsItsEdge) {
  const std::string text = accented(100'000);
  const EditWindow first = edit_window_around(text, 100'000, std::nullopt);
  // A few characters either way: the same window, so the field's caret and
  // undo steps stay as they are.
  EXPECT_EQ(edit_window_around(text, 100'010, first), first);
  EXPECT_EQ(edit_window_around(text, 99'990, first), first);
  const size_t near_end = first.from_char + chars_in(first.of(text)) - 10;
  const EditWindow moved = edit_window_around(text, near_end, first);
  EXPECT_NE(moved, first);
  EXPECT_EQ(moved, edit_window_around(text, near_end, std::nullopt)) << "counted from the kept window";
  const EditWindow back = edit_window_around(text, first.from_char + 5, first);
  EXPECT_EQ(back, edit_window_around(text, first.from_char + 5, std::nullopt));
  // A long paste into the window: the caret stays inside it, the window is cut again.
  const std::string pasted = text.substr(0, first.to_byte) + std::string(1'000'000, 'p') + text.substr(first.to_byte);
  const EditWindow after_paste{first.from_byte, first.to_byte + 1'000'000, first.from_char};
  const EditWindow cut = edit_window_around(pasted, first.from_char + 500'000, after_paste);
  EXPECT_LE(cut.to_byte - cut.from_byte, 2 * kEditWindowBytes);
  EXPECT_EQ(cut, edit_window_around(pasted, first.from_char + 500'000, std::nullopt));
  // A kept window that no longer fits the text (it was replaced) is not reused.
  const std::string shorter = text.substr(0, first.from_byte + 10);
  const EditWindow refit = edit_window_around(shorter, first.from_char, first);
  EXPECT_LE(refit.to_byte, shorter.size());
}

}  // namespace
}  // namespace ui::grid
