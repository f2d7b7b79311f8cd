/*
 * Types, edits and clicks in text fields through the harness and compares the string, the caret
 * and the platform output after each frame. Most tests use a small fixture that owns the string
 * and draws one edit under a fixed id, so caret, focus and undo history persist from frame to
 * frame. A field has to be drawn once before it can be clicked, and clicked before it takes keys.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "toolkit/text_edit.h"

namespace tk {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CursorRange; inside the unnamed namespace below it would not be found.
void PrintTo(const CursorRange& r, std::ostream* os) {
  *os << "{" << r.primary << ", " << r.secondary << "}";
}

namespace {

using testing::Harness;

struct Field {
  Harness h;
  // The edit works on this string in place. Tests may also change it between frames, as an
  // application would.
  std::string text;
  bool multiline = false;
  // Result of the latest frame, so its rectangles and cursor are only meaningful once a frame has
  // run.
  TextEditOutput out;
  FullOutput frame_out;

  void frame(std::vector<Event> events, double dt = 1.0 / 60) {
    frame_out = h.frame(
        std::move(events),
        [&](Ui& ui) { out = TextEdit(text).multiline(multiline).id(Id::make("field")).show(ui); }, dt);
  }
  // Draws once to learn the rectangle, then clicks its centre. The click also puts the caret
  // somewhere in the text, so tests that need a known position send Home, End or Ctrl+A first.
  void focus() {
    frame({});
    Vec2 p = out.response.rect.center();
    frame({Harness::press(p), Harness::release(p)});
  }
  CursorRange cursor() const { return out.cursor; }
};

constexpr Modifiers kCtrl = Modifiers::ctrl_only();
constexpr Modifiers kShift = Modifiers::shift_only();
constexpr Modifiers kCtrlShift{false, true, true, false, true};

TEST(TextEdit, TypingAndKeysTable) {
  struct Case {
    const char* what;
    std::string start;
    std::vector<Event> events;
    std::string text;
    // Primary is the moving end and secondary the anchor: Shift+Left twice from the end of "abcd"
    // gives {2, 4}. Positions count characters, not bytes, so "héllo" ends at 5 although it takes
    // 6 bytes.
    CursorRange cursor;
  };
  std::vector<Case> cases = {
      {"type", "", {Harness::text("héllo")}, "héllo", {5, 5}},
      // Each key of a layout sends its own text, its first byte past ASCII.
      {"type letters beyond ASCII",
       "Gr",
       {Harness::key(Key::End), Harness::text("ö"), Harness::text("ß"), Harness::text("e"), Harness::text(" €°")},
       "Größe €°",
       {8, 8}},
      {"type ideographs one by one", "", {Harness::text("日"), Harness::text("本"), Harness::text("語")}, "日本語", {3, 3}},
      {"backspace", "abc", {Harness::key(Key::End), Harness::key(Key::Backspace)}, "ab", {2, 2}},
      {"delete at start", "abc", {Harness::key(Key::Home), Harness::key(Key::Delete)}, "bc", {0, 0}},
      {"ctrl+backspace deletes a word",
       "sum of cells",
       {Harness::key(Key::End), Harness::key(Key::Backspace, kCtrl)},
       "sum of ",
       {7, 7}},
      {"shift+left selects",
       "abcd",
       {Harness::key(Key::End), Harness::key(Key::ArrowLeft, kShift), Harness::key(Key::ArrowLeft, kShift)},
       "abcd",
       {2, 4}},
      {"typing replaces the selection",
       "abcd",
       {Harness::key(Key::End), Harness::key(Key::ArrowLeft, kShift), Harness::text("X")},
       "abcX",
       {4, 4}},
      {"ctrl+a then type", "old text", {Harness::key(Key::A, kCtrl), Harness::text("new")}, "new", {3, 3}},
      {"ctrl+shift+left selects a word",
       "one two",
       {Harness::key(Key::End), Harness::key(Key::ArrowLeft, kCtrlShift)},
       "one two",
       {4, 7}},
      {"newline dropped in one line", "", {Harness::text("a\nb")}, "ab", {2, 2}},
      {"paste", "ab", {Harness::key(Key::End), PasteEvent{"12"}}, "ab12", {4, 4}},
      {"cut", "abcd", {Harness::key(Key::A, kCtrl), CutEvent{}}, "", {0, 0}},
  };
  for (const Case& c : cases) {
    Field f;
    f.text = c.start;
    f.focus();
    // All events of a row arrive in one frame, so each must act on the text and caret left by the
    // one before. In "sum of cells", End puts the caret at 12 and Ctrl+Backspace removes "cells",
    // which leaves 7.
    f.frame(c.events);
    EXPECT_EQ(f.text, c.text) << c.what;
    EXPECT_EQ(f.cursor(), c.cursor) << c.what;
  }
}

TEST(TextEdit, CopyAndCutHandTheSelectionToTheClipboard) {
  Field f;
  f.text = "=SUM(A1)";
  f.focus();
  // The selection is made in the same frame as the copy and must already be in force when the copy
  // is handled.
  f.frame({Harness::key(Key::A, kCtrl), CopyEvent{}});
  EXPECT_EQ(f.frame_out.platform.copied_text, "=SUM(A1)");
  EXPECT_EQ(f.text, "=SUM(A1)");
}

TEST(TextEdit, UndoAndRedoStepByStep) {
  Field f;
  f.focus();
  // Both letters come in one frame and form one undo step; "c" after the 2 s pause forms another.
  // Undo therefore goes from "abc" to "ab" to the empty text, skipping "a".
  f.frame({Harness::text("a"), Harness::text("b")});
  f.frame({Harness::text("c")}, 2.0);  // after a pause: a new step
  EXPECT_EQ(f.text, "abc");
  f.frame({Harness::key(Key::Z, kCtrl)});
  EXPECT_EQ(f.text, "ab");
  f.frame({Harness::key(Key::Z, kCtrl)});
  EXPECT_EQ(f.text, "");
  // An undo with nothing left must also leave the redo steps intact, since the two redos below
  // still bring back "ab" and "abc".
  f.frame({Harness::key(Key::Z, kCtrl)});
  EXPECT_EQ(f.text, "") << "nothing more to undo";
  f.frame({Harness::key(Key::Y, kCtrl)});
  EXPECT_EQ(f.text, "ab");
  f.frame({Harness::key(Key::Z, kCtrlShift)});
  EXPECT_EQ(f.text, "abc");
  EXPECT_TRUE(f.out.response.changed);
}

TEST(TextEdit, ImeCompositionReplacesItselfAndCommits) {
  Field f;
  f.text = "x";
  f.focus();
  // Preedit text is written into the string itself at the caret, and the next preedit or the
  // commit replaces it. If it were added instead, the second one would give "xににほ".
  f.frame({Harness::key(Key::End), ImeEvent{ImeEvent::Kind::Enabled, ""},
           ImeEvent{ImeEvent::Kind::Preedit, "に"}});
  EXPECT_EQ(f.text, "xに");
  EXPECT_TRUE(f.frame_out.platform.ime_allowed);
  ASSERT_TRUE(f.frame_out.platform.ime_cursor_rect);
  f.frame({ImeEvent{ImeEvent::Kind::Preedit, "にほ"}});
  EXPECT_EQ(f.text, "xにほ");
  f.frame({ImeEvent{ImeEvent::Kind::Commit, "日本"}});
  EXPECT_EQ(f.text, "x日本");
  // One character of old text plus two committed ones.
  EXPECT_EQ(f.cursor(), (CursorRange{3, 3}));
  // A composition dropped unfinished leaves no text behind.
  f.frame({ImeEvent{ImeEvent::Kind::Preedit, "ご"}, ImeEvent{ImeEvent::Kind::Disabled, ""}});
  EXPECT_EQ(f.text, "x日本");
}

// While a phrase of a long composition is being converted the caret stands
// inside it, where the input method puts it; the next preedit still
// replaces the whole composition.
TEST(TextEdit, TheCaretStandsWhereTheInputMethodPutsIt) {
  Field f;
  f.text = "x";
  f.focus();
  // The number after the preedit text is the caret's offset in characters within the composition.
  // The composition starts after "x" at 1, so offset 3 puts the caret at 4, and offset 5 in the
  // next preedit puts it at 6.
  f.frame({Harness::key(Key::End), ImeEvent{ImeEvent::Kind::Enabled, ""},
           ImeEvent{ImeEvent::Kind::Preedit, "今日はいい天気ですね", 3}});
  EXPECT_EQ(f.text, "x今日はいい天気ですね");
  EXPECT_EQ(f.cursor(), (CursorRange{4, 4}));
  f.frame({ImeEvent{ImeEvent::Kind::Preedit, "今日は良い天気ですね", 5}});
  EXPECT_EQ(f.text, "x今日は良い天気ですね");
  EXPECT_EQ(f.cursor(), (CursorRange{6, 6}));
  // The commit replaces all ten characters, although the caret stood in their middle, and leaves
  // it at the end: 1 + 10 = 11.
  f.frame({ImeEvent{ImeEvent::Kind::Commit, "今日は良い天気ですね"}});
  EXPECT_EQ(f.text, "x今日は良い天気ですね");
  EXPECT_EQ(f.cursor(), (CursorRange{11, 11}));
}

TEST(TextEdit, MultilineMovesByRowsAndEnterInsertsNewline) {
  Field f;
  f.multiline = true;
  f.text = "abc\ndef";
  f.focus();
  // The caret goes to 0 and then down one row in the same column, to 4, just after "abc" and its
  // newline.
  f.frame({Harness::key(Key::Home, kCtrl), Harness::key(Key::ArrowDown)});
  EXPECT_EQ(f.cursor().primary, 4u);
  f.frame({Harness::key(Key::End), Harness::key(Key::Enter), Harness::text("g")});
  EXPECT_EQ(f.text, "abc\ndef\ng");
  // The rows now start at 0, 4 and 8. The caret at 9 is in column 1 of the last row, so Up lands
  // on 5, and Shift leaves the anchor at 9.
  f.frame({Harness::key(Key::ArrowUp, kShift)});
  EXPECT_EQ(f.cursor(), (CursorRange{5, 9}));
}

// Ctrl with Up or Down goes to the paragraph's start or end; at one already,
// on to the neighbouring paragraph's, and no further than the text's ends.
TEST(TextEdit, CtrlUpAndDownMoveByParagraphs) {
  Field f;
  f.multiline = true;
  f.text = "one two\nthree\nfour";
  f.focus();
  f.frame({Harness::key(Key::Home, kCtrl)});
  struct Step {
    Key key;
    Modifiers modifiers;
    // The paragraphs span 0 to 7, 8 to 13 and 14 to 18. Left from 8 crosses the newline to 7, the
    // end of the first, so the next Ctrl+Up goes to its start. The last step adds Shift: the caret
    // moves to 7 and the anchor stays at 0.
    CursorRange want;
  } steps[] = {
      {Key::ArrowDown, kCtrl, {7, 7}},   {Key::ArrowDown, kCtrl, {13, 13}},
      {Key::ArrowDown, kCtrl, {18, 18}}, {Key::ArrowDown, kCtrl, {18, 18}},
      {Key::ArrowUp, kCtrl, {14, 14}},   {Key::ArrowUp, kCtrl, {8, 8}},
      {Key::ArrowLeft, {}, {7, 7}},      {Key::ArrowUp, kCtrl, {0, 0}},
      {Key::ArrowUp, kCtrl, {0, 0}},     {Key::ArrowDown, kCtrlShift, {7, 0}},
  };
  // The steps share one field, each starting where the previous left the caret, so their order
  // matters.
  for (const Step& s : steps) {
    f.frame({Harness::key(s.key, s.modifiers)});
    EXPECT_EQ(f.cursor(), s.want) << key_name_for_testing(s.key) << " to " << s.want.primary;
  }
  EXPECT_EQ(f.text, "one two\nthree\nfour");
}

// The application may shorten the text under a caret it left at the end:
// the caret comes back to the new end before any key acts on it.
TEST(TextEdit, CaretPastAShortenedTextComesBackToItsEnd) {
  Field f;
  f.text = "abcdef";
  f.focus();
  f.frame({Harness::key(Key::End)});
  ASSERT_EQ(f.cursor(), (CursorRange{6, 6}));
  f.text = "ab";
  // The stored caret is still 6 while the text ends at 2. Both ends are pulled back to 2 first,
  // and then Shift+Left moves the primary to 1; moving first would give 5, outside the text.
  f.frame({Harness::key(Key::ArrowLeft, kShift)});
  EXPECT_EQ(f.cursor(), (CursorRange{1, 2}));
  f.frame({Harness::key(Key::End), Harness::text("X")});
  EXPECT_EQ(f.text, "abX");
  EXPECT_EQ(f.cursor(), (CursorRange{3, 3}));
}

// A one-line text longer than its field slides to keep the caret in view:
// End shows the end and what is typed there, Home the start again, and the
// field paints what it shows.
TEST(TextEdit, AOneLineFieldKeepsTheCaretInView) {
  Field f;
  // Turned on before the first frame, since `shown` below reads the texts that the context
  // recorded while drawing.
  f.h.ctx.set_recording_drawn_texts(true);
  f.text = std::string(230, 'a') + "END";
  f.focus();
  const Rect field = f.out.response.rect;
  // The caret's rectangle is relative to the laid-out text, so the text's position on screen is
  // added. Scrolling shows up as a change in that position.
  auto caret_x = [&] {
    return painter::galley_cursor_rect(*f.out.galley, {f.cursor().primary, false}).min.x + f.out.galley_pos.x;
  };
  // Picks out the field's text by its leading run of "a" and returns the part recorded as visible,
  // not the whole string.
  auto shown = [&] {
    for (const painter::DrawnText& t : f.h.ctx.drawn_texts())
      if (t.text.starts_with("aaa")) return t.visible;
    return std::string("(none)");
  };
  struct Step {
    const char* what;
    std::vector<Event> events;
    // Null means the field must be back at its start.
    const char* shown_end;  // what the field shows at its right
  } steps[] = {{"End", {Harness::key(Key::End)}, "END"},
               {"typing at the end", {Harness::text("xyz")}, "ENDxyz"},
               {"Home", {Harness::key(Key::Home)}, nullptr}};
  for (const Step& s : steps) {
    f.frame(s.events);
    SCOPED_TRACE(s.what);
    EXPECT_GE(caret_x(), field.min.x);
    EXPECT_LE(caret_x(), field.max.x);
    if (s.shown_end) {
      EXPECT_TRUE(shown().ends_with(s.shown_end)) << shown();
    } else {
      // Unscrolled text begins 4 points inside the field's left edge.
      EXPECT_EQ(f.out.galley_pos.x, field.min.x + 4);
      EXPECT_FALSE(shown().ends_with("END")) << shown();
    }
  }
  // A click lands on the character shown under it, scrolled or not.
  f.frame({Harness::key(Key::End)});
  const Vec2 near_right{field.max.x - 6, field.center().y};
  f.frame({Harness::move(near_right), Harness::press(near_right), Harness::release(near_right)});
  // The text is 230 times "a" and then "ENDxyz", 236 characters in all. Near the right edge the
  // click must land among the last six; measured from an unscrolled text it would give a far
  // smaller index.
  EXPECT_GE(f.cursor().primary, 230u) << "the click read the text as unscrolled";
  // Deleting the end back brings no blank past the text.
  f.frame({Harness::key(Key::End)});
  // Six Backspaces remove "ENDxyz" and leave the 230 letters, still wider than the field.
  for (int i = 0; i < 6; ++i) f.frame({Harness::key(Key::Backspace)});
  EXPECT_LE(f.out.galley_pos.x + f.out.galley->size().x, field.max.x);
  // The text's right end must stay within the 4 point margin at the field's edge, give or take
  // 1.5. A scroll offset kept from the longer text would leave a gap here.
  EXPECT_GE(f.out.galley_pos.x + f.out.galley->size().x, field.max.x - 4 - 1.5f);
}

TEST(TextEdit, EnterAndEscapeLeaveASingleLineField) {
  for (Key k : {Key::Enter, Key::Escape}) {
    Field f;
    f.focus();
    EXPECT_TRUE(f.out.response.has_focus);
    // Losing focus is reported in the frame of the key itself; the letter sent a frame later must
    // find no focused field.
    f.frame({Harness::key(k)});
    EXPECT_TRUE(f.out.response.lost_focus) << key_name_for_testing(k);
    f.frame({Harness::text("z")});
    EXPECT_EQ(f.text, "") << "no typing without focus";
  }
}

TEST(TextEdit, PointerPlacesTheCaretAndDoubleClickSelectsAWord) {
  Field f;
  f.text = "alpha beta";
  f.focus();
  Rect r = f.out.response.rect;
  Vec2 end{r.max.x - 2, r.center().y};
  // The click lies beyond the last letter, so the caret goes to the end, 10. The 0.5 s before it
  // keeps it from pairing with the click that gave focus.
  f.frame({Harness::press(end), Harness::release(end)}, 0.5);
  EXPECT_EQ(f.cursor().primary, 10u);
  Vec2 start{r.min.x + 5, r.center().y};
  f.frame({Harness::press(start), Harness::release(start)}, 0.5);
  // Only 0.1 s after the previous click, so this one makes a double click and selects "alpha", 0
  // to 5. The bounds are read by min and max because the direction of the selection is not part of
  // the check.
  f.frame({Harness::press(start), Harness::release(start)}, 0.1);
  EXPECT_EQ(f.cursor().min(), 0u);
  EXPECT_EQ(f.cursor().max(), 5u);
}

TEST(TextEdit, KeysItUsesDoNotReachTheApplication) {
  Field f;
  f.focus();
  // Both flags start opposite to what is expected, so the test also fails if the closure does not
  // run.
  bool app_saw_z = true, app_saw_f2 = false;
  f.h.frame({Harness::key(Key::Z, kCtrl), Harness::key(Key::F2)}, [&](Ui& ui) {
    TextEdit(f.text).id(Id::make("field")).show(ui);
    // Asked after the field was shown, because it takes its keys out of the input there. Ctrl+Z is
    // taken even though this empty field has nothing to undo, while F2 passes through.
    app_saw_z = ui.input().key_pressed(Key::Z, kCtrl);
    app_saw_f2 = ui.input().key_pressed(Key::F2);
  });
  EXPECT_FALSE(app_saw_z);
  EXPECT_TRUE(app_saw_f2);
}

TEST(TextEdit, LayouterColoursTheText) {
  Harness h;
  std::string text = "=A1+B2";
  size_t calls = 0;
  TextEditOutput out;
  h.frame({}, [&](Ui& ui) {
    out = TextEdit(text)
              .layouter([&](Ui& u, std::string_view s, float wrap) {
                ++calls;
                painter::TextJob job;
                painter::SpanFormat red;
                red.font = u.style().font(TextStyle::Body);
                red.color = PaintColor::from_rgb(200, 0, 0);
                painter::text_job_add_span(job, s, 0, red);
                // The field passes in the width to wrap at, and a layouter has to put it into the
                // job itself.
                job.wrap.width = wrap;
                return u.ctx().layout(std::move(job));
              })
              .show(ui);
  });
  // The field may lay out its text more than once in a frame, so only a lower bound is checked. A
  // layouter should not count on a single call.
  EXPECT_GE(calls, 1u);
  ASSERT_FALSE(out.galley->rows.empty());
  EXPECT_EQ(out.galley->job->spans[0].format.color, PaintColor::from_rgb(200, 0, 0));
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// A field reached by Tab or Shift+Tab has its whole text selected, so what
// is typed replaces it; a click still puts the caret where it lands.
TEST(TextEdit, AFieldReachedByTabSelectsItsText) {
  struct Case {
    const char* what;
    // Shift+Tab from the first field wraps round to the second, the last of the two. Two Tabs come
    // back to the first with "top" selected, so "y" replaces it and the second field keeps "0.7".
    std::vector<Event> keys;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"Tab", {Harness::key(Key::Tab), Harness::text("0.9")}, "top", "0.9"},
      {"Shift+Tab wraps to the last", {Harness::key(Key::Tab, kShift), Harness::text("x")}, "top", "x"},
      {"Tab twice comes back",
       {Harness::key(Key::Tab), Harness::key(Key::Tab), Harness::text("y")},
       "y",
       "0.7"},
  };
  for (const Case& c : cases) {
    Harness h;
    std::string first = "top", second = "0.7";
    TextEditOutput a;
    auto build = [&](Ui& ui) {
      a = TextEdit(first).id(Id::make("first")).show(ui);
      TextEdit(second).id(Id::make("second")).show(ui);
    };
    h.frame({}, build);
    const Vec2 p = a.response.rect.center();
    // The click gives the first field the focus from which the Tabs count. It places a caret there
    // and selects nothing.
    h.frame({Harness::press(p), Harness::release(p)}, build);
    // One key a frame, as they come.
    for (const Event& e : c.keys) h.frame({e}, build);
    h.frame({}, build);
    EXPECT_EQ(first, c.first) << c.what;
    EXPECT_EQ(second, c.second) << c.what;
  }
}

}  // namespace
}  // namespace tk
