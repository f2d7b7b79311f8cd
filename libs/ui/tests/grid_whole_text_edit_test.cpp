#include <gtest/gtest.h>

#include <string>

#include "ui/grid/edit_window.h"
#include "ui/grid/whole_text_edit.h"

namespace ui::grid {
namespace {

// Lines of a few thousand characters, some of two bytes ("é"): far more
// than an editor's window holds.
std::string long_lines(size_t lines, size_t chars_per_line) {
  std::string text;
  for (size_t l = 0; l < lines; ++l) {
    if (l > 0) text += '\n';
    for (size_t c = 0; c < chars_per_line; ++c) text += c % 5 == 0 ? "\xC3\xA9" : "x";
  }
  return text;
}

CellEdit editing(std::string text, size_t caret) {
  CellEdit edit;
  edit.text = std::move(text);
  edit.cursor = caret;
  return edit;
}

TEST(WholeTextEdit, CtrlASelectsTheWholeTextAndDeleteTakesAllOfIt) {
  const std::string text = long_lines(10, 3000);
  ASSERT_TRUE(edit_is_windowed(editing(text, 0)));
  CellEdit edit = editing(text, 12'345);
  select_whole_text(edit);
  EXPECT_EQ(edit.anchor, std::optional<size_t>(0));
  EXPECT_EQ(edit.cursor, byte_to_char(text, text.size()));
  EXPECT_EQ(selected_text(edit), text);

  replace_selection(edit, "", 10.0);
  EXPECT_EQ(edit.text, "");
  EXPECT_EQ(edit.cursor, 0u);
  EXPECT_FALSE(edit.anchor);
  ASSERT_TRUE(edit_keeps_text_steps(edit)) << "undo of the deletion is the editor's, the text now short";
  ASSERT_TRUE(undo_text_step(edit));
  EXPECT_EQ(edit.text, text);
  EXPECT_EQ(edit.cursor, byte_to_char(text, text.size()));
  EXPECT_EQ(edit.anchor, std::optional<size_t>(0)) << "the selection comes back with the text";
  ASSERT_TRUE(redo_text_step(edit));
  EXPECT_EQ(edit.text, "");
}

// Home and End with Shift extend to the line's real ends, far outside any
// window around the caret; with Ctrl to the text's.
TEST(WholeTextEdit, HomeAndEndReachTheRealEndsOfTheLineAndTheText) {
  const size_t per_line = 30'000;
  const std::string text = long_lines(3, per_line);
  const size_t line2 = per_line + 1;  // the second line's first character
  const size_t caret = line2 + 20'000;
  struct Case {
    bool end, ctrl, shift;
    size_t cursor;
    std::optional<size_t> anchor;
  };
  const Case cases[] = {
      {false, false, true, line2, caret},
      {true, false, true, line2 + per_line, caret},
      {false, true, true, 0, caret},
      {true, true, true, byte_to_char(text, text.size()), caret},
      {false, false, false, line2, std::nullopt},
      {true, true, false, byte_to_char(text, text.size()), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ctrl ? "Ctrl+" : "") + (c.shift ? "Shift+" : "") + (c.end ? "End" : "Home"));
    CellEdit edit = editing(text, caret);
    move_to_text_edge(edit, c.end, c.ctrl, c.shift);
    EXPECT_EQ(edit.cursor, c.cursor);
    EXPECT_EQ(edit.anchor, c.anchor);
    EXPECT_TRUE(edit.cursor_push);
  }
  // Shift+Home, then Shift+End: the anchor stays where the selection began.
  CellEdit edit = editing(text, caret);
  move_to_text_edge(edit, false, false, true);
  move_to_text_edge(edit, true, false, true);
  EXPECT_EQ(edit.anchor, std::optional<size_t>(caret));
  EXPECT_EQ(selected_text(edit), text.substr(char_to_byte(text, caret), char_to_byte(text, line2 + per_line) -
                                                                         char_to_byte(text, caret)));
  // Typed over, the whole selection goes, not only what a window holds.
  replace_selection(edit, "Q", 1.0);
  EXPECT_EQ(edit.text.size(), text.size() - (char_to_byte(text, line2 + per_line) - char_to_byte(text, caret)) + 1);
  EXPECT_EQ(edit.cursor, caret + 1);
  EXPECT_EQ(edit.text[char_to_byte(edit.text, caret)], 'Q');
  EXPECT_EQ(edit.text[char_to_byte(edit.text, caret + 1)], '\n');
}

// What the field changed inside its window becomes a step of the whole
// text; undo puts back exactly what it replaced, at its place.
TEST(WholeTextEdit, AChangeInTheWindowIsUndoneInTheWholeText) {
  const std::string text = long_lines(4, 9000);
  CellEdit edit = editing(text, 20'000);
  const EditWindow w = edit_window_around(edit.text, edit.cursor, std::nullopt);
  const std::string old_window(w.of(edit.text));
  struct Case {
    const char* what;
    size_t at, length;  // bytes of the window replaced
    std::string by;
  };
  const size_t accent = old_window.find("\xC3\xA9", 3000);
  // A letter's first byte at or after `at`.
  auto letter = [&](size_t at) {
    while ((static_cast<unsigned char>(old_window[at]) & 0xC0) == 0x80) ++at;
    return at;
  };
  const Case cases[] = {
      {"typed in the middle", letter(4000), 0, "typed \xC3\xA9"},
      {"a selection typed over", letter(100), letter(2100) - letter(100), "z"},
      {"deleted to the window's end", letter(6000), old_window.size() - letter(6000), ""},
      // The two share their first byte: the step still holds whole letters.
      {"one accented letter for another", accent, 2, "\xC3\xA8"},
  };
  auto whole_letters = [](const std::string& s) {
    return s.empty() || (static_cast<unsigned char>(s[0]) & 0xC0) != 0x80;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CellEdit e = edit;
    std::string new_window = old_window;
    new_window.replace(c.at, c.length, c.by);
    record_window_change(e, w.from_byte, old_window, new_window, e.cursor, 5.0);
    e.text = e.text.substr(0, w.from_byte) + new_window + e.text.substr(w.to_byte);
    ASSERT_EQ(e.undo_steps.size(), 1u);
    const TextStep& step = e.undo_steps[0];
    EXPECT_EQ(step.at, w.from_byte + c.at);
    EXPECT_TRUE(step.removed == old_window.substr(c.at, c.length)) << step.removed.size();
    EXPECT_TRUE(step.inserted == c.by) << step.inserted;
    EXPECT_TRUE(whole_letters(step.removed) && whole_letters(step.inserted));
    const std::string after = e.text;
    ASSERT_TRUE(undo_text_step(e));
    EXPECT_TRUE(e.text == text) << "undo did not restore the text";
    EXPECT_EQ(e.cursor, 20'000u);
    ASSERT_TRUE(redo_text_step(e));
    EXPECT_TRUE(e.text == after);
  }
}

TEST(WholeTextEdit, TypingInARowIsOneStepAndAPauseStartsAnother) {
  CellEdit edit = editing(long_lines(2, 20'000), 100);
  const size_t at = char_to_byte(edit.text, 100);
  const std::string text = edit.text;
  record_text_step(edit, at, "", "a", 100, 1.0);
  record_text_step(edit, at + 1, "", "b", 101, 1.3);
  record_text_step(edit, at + 2, "", "c", 102, 1.6);
  record_text_step(edit, at + 3, "", "d", 103, 4.0);  // after a pause
  edit.text.insert(at, "abcd");
  ASSERT_EQ(edit.undo_steps.size(), 2u);
  ASSERT_TRUE(undo_text_step(edit));
  EXPECT_EQ(edit.text.substr(at, 4), std::string("abc") + text[at]);
  ASSERT_TRUE(undo_text_step(edit));
  EXPECT_TRUE(edit.text == text);
  EXPECT_EQ(edit.cursor, 100u);

  // Backspace held down: one step that puts back all it took.
  CellEdit back = editing(text, 100);
  for (size_t i = 0; i < 5; ++i)
    record_text_step(back, at - 1 - i, std::string(1, text[at - 1 - i]), "", 100 - i, 2.0 + 0.1 * double(i));
  back.text.erase(at - 5, 5);
  ASSERT_EQ(back.undo_steps.size(), 1u);
  ASSERT_TRUE(undo_text_step(back));
  EXPECT_TRUE(back.text == text);
}

// What the editor puts in itself (a reference pointed at, Alt+Enter's line
// break) is a step of its own in a long text: undo takes exactly it out, and
// a selection there was is over.
TEST(WholeTextEdit, WhatTheEditorInsertsItselfIsUndoneAsAStep) {
  const std::string text = "=LEN(\"" + std::string(40'000, 'q') + "\")&";
  CellEdit edit = editing(text, byte_to_char(text, text.size()));
  edit.anchor = 3;
  editor_insert_text(edit, "B7");
  EXPECT_EQ(edit.text, text + "B7");
  EXPECT_FALSE(edit.anchor);
  record_text_step(edit, edit.text.size(), "", "x", edit.cursor, 1.0);  // typed right after
  edit.text += "x";
  ASSERT_EQ(edit.undo_steps.size(), 2u) << "typing merged into the inserted reference";
  ASSERT_TRUE(undo_text_step(edit));
  ASSERT_TRUE(undo_text_step(edit));
  EXPECT_TRUE(edit.text == text);
  EXPECT_EQ(edit.cursor, byte_to_char(text, text.size()));
}

// A text changed another way since a step (a reference put in by pointing)
// is not patched with the step: the steps go and the text stays.
TEST(WholeTextEdit, AStepThatNoLongerFitsTheTextIsDroppedNotApplied) {
  CellEdit edit = editing(long_lines(2, 20'000), 0);
  select_whole_text(edit);
  replace_selection(edit, "short", 1.0);
  edit.text = "changed meanwhile";
  EXPECT_FALSE(undo_text_step(edit));
  EXPECT_EQ(edit.text, "changed meanwhile");
  EXPECT_TRUE(edit.undo_steps.empty());
  EXPECT_FALSE(edit_keeps_text_steps(edit));
}

}  // namespace
}  // namespace ui::grid
