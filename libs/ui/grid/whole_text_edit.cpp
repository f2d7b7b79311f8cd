/*
 * Moves the caret and selection through a whole cell text and keeps its undo and redo steps as
 * replacements at byte positions. The caret and anchor count characters while the steps count
 * bytes, so positions are converted wherever the two meet. New changes go onto undo_steps and
 * empty redo_steps, whose positions belong to a text that is no longer there. replay_step carries
 * steps between the two stacks.
 */
#include "ui/grid/whole_text_edit.h"

#include <algorithm>
#include <utility>

#include "ui/grid/edit_window.h"

namespace ui::grid {

namespace {

// As many steps as the field keeps; edits of one kind closer than this
// many seconds make one step.
constexpr size_t kTextStepDepth = 100;
constexpr double kTextStepMergeSeconds = 1.0;
// Lies so far below a clock reading that merge_into's time test fails when one of the two steps
// carries it and the other a real time.
constexpr double kNeverMerged = -1e300;

// Reads the anchor unchecked, so callers test edit_has_selection first. The result is in ascending
// order whichever side of the anchor the caret is on.
std::pair<size_t, size_t> selection_bytes(const CellEdit& edit) {
  const size_t a = char_to_byte(edit.text, std::min(edit.cursor, *edit.anchor));
  const size_t b = char_to_byte(edit.text, std::max(edit.cursor, *edit.anchor));
  return {a, b};
}

void push_step(std::vector<TextStep>& steps, TextStep step) {
  steps.push_back(std::move(step));
  // The oldest step goes first; the remaining ones still undo in order from the newest.
  if (steps.size() > kTextStepDepth) steps.erase(steps.begin());
}

// Whether `step` continues `last`: typing on at its end (after typing over
// a selection too), or deleting on
// backwards (Backspace) or forwards (Delete) from where it stopped.
bool merge_into(TextStep& last, TextStep& step) {
  if (step.time < last.time || step.time - last.time > kTextStepMergeSeconds) return false;
  // With "ab" inserted at byte 3, typing "c" at byte 5 matches 3 + 2 and the step becomes "abc".
  // last.removed is not tested, which lets typing continue a replaced selection.
  if (step.removed.empty() && !step.inserted.empty() && !last.inserted.empty() &&
      step.at == last.at + last.inserted.size()) {
    last.inserted += step.inserted;
  } else if (last.inserted.empty() && step.inserted.empty() && step.at + step.removed.size() == last.at) {
    // Backspace: after "c" was removed at byte 5, removing "b" at 4 gives 4 + 1 == 5, so the step
    // becomes "bc" at 4.
    last.removed.insert(0, step.removed);
    last.at = step.at;
  } else if (last.inserted.empty() && step.inserted.empty() && step.at == last.at) {
    // Delete: the position stays while the following text moves up to it, so the removed bytes are
    // appended.
    last.removed += step.removed;
  } else {
    return false;
  }
  // The second is measured from the latest change, not from the first of the run. caret_before
  // stays that of the first, so undo returns the caret to where the run began.
  last.time = step.time;
  return true;
}

bool text_holds(const std::string& text, size_t at, std::string_view part) {
  // The position is tested first, so that the subtraction cannot wrap.
  return at <= text.size() && text.size() - at >= part.size() && text.compare(at, part.size(), part) == 0;
}

}  // namespace

bool edit_is_windowed(const CellEdit& edit) { return edit.text.size() > 2 * kEditWindowBytes; }

bool edit_has_selection(const CellEdit& edit) { return edit.anchor && *edit.anchor != edit.cursor; }

bool edit_keeps_text_steps(const CellEdit& edit) {
  return edit_is_windowed(edit) || !edit.undo_steps.empty() || !edit.redo_steps.empty();
}

void select_whole_text(CellEdit& edit) {
  edit.anchor = 0;
  edit.cursor = byte_to_char(edit.text, edit.text.size());
  // In an empty text the anchor would equal the caret, which is no selection.
  if (edit.cursor == 0) edit.anchor.reset();
  edit.cursor_push = true;
}

void move_to_text_edge(CellEdit& edit, bool end, bool whole_text, bool extend) {
  const size_t caret_byte = char_to_byte(edit.text, edit.cursor);
  size_t to_byte;
  if (whole_text) {
    to_byte = end ? edit.text.size() : 0;
  } else if (end) {
    // On the last line find gives npos, which the minimum turns into the text's end.
    to_byte = std::min(edit.text.find('\n', caret_byte), edit.text.size());
  } else {
    // The search starts one byte before the caret, so a newline right at the caret, which ends its
    // line, is not taken for the line's start. In "ab\ncd" with the caret at byte 4, it finds 2
    // and the line starts at 3. A caret at 0 is handled apart because 0 - 1 would wrap.
    const size_t before = caret_byte == 0 ? std::string::npos : edit.text.rfind('\n', caret_byte - 1);
    to_byte = before == std::string::npos ? 0 : before + 1;
  }
  // Counted from the caret, not from the text's start: a line's edge is
  // usually near it.
  const size_t to = to_byte >= caret_byte
                        ? edit.cursor + byte_to_char(std::string_view(edit.text).substr(caret_byte), to_byte - caret_byte)
                        : edit.cursor - byte_to_char(std::string_view(edit.text).substr(to_byte), caret_byte - to_byte);
  if (extend) {
    // The anchor must take the old caret before the caret moves below.
    if (!edit.anchor) edit.anchor = edit.cursor;
  } else {
    edit.anchor.reset();
  }
  edit.cursor = to;
  // Extending back onto the anchor ends the selection rather than leaving an empty one.
  if (edit.anchor == edit.cursor) edit.anchor.reset();
  edit.cursor_push = true;
}

void collapse_selection(CellEdit& edit, bool to_end) {
  if (!edit.anchor) return;
  edit.cursor = to_end ? std::max(edit.cursor, *edit.anchor) : std::min(edit.cursor, *edit.anchor);
  edit.anchor.reset();
  edit.cursor_push = true;
}

std::string selected_text(const CellEdit& edit) {
  if (!edit_has_selection(edit)) return {};
  const auto [a, b] = selection_bytes(edit);
  return edit.text.substr(a, b - a);
}

void replace_selection(CellEdit& edit, std::string_view inserted, double now) {
  if (!edit_has_selection(edit)) return;
  const auto [a, b] = selection_bytes(edit);
  const size_t caret_before = edit.cursor;
  const std::optional<size_t> anchor_before = edit.anchor;
  // The removed bytes, the caret and the anchor are taken before the text changes; undo needs all
  // three to bring the selection back.
  TextStep step{a, edit.text.substr(a, b - a), std::string(inserted), caret_before, anchor_before, now};
  edit.text.replace(a, b - a, inserted);
  // Text before the selection is untouched, so its first character index still holds; the inserted
  // length is added in characters, not bytes.
  edit.cursor = std::min(edit.cursor, *edit.anchor) + byte_to_char(inserted, inserted.size());
  edit.anchor.reset();
  edit.cursor_push = true;
  edit.pointed_span.reset();
  // Pushed without trying merge_into, so replacing a selection starts a new step, though typing
  // right after it may still join.
  push_step(edit.undo_steps, std::move(step));
  edit.redo_steps.clear();
}

void record_text_step(CellEdit& edit, size_t at, std::string removed, std::string inserted,
                      size_t caret_before, double now) {
  if (removed.empty() && inserted.empty()) return;
  TextStep step{at, std::move(removed), std::move(inserted), caret_before, std::nullopt, now};
  // Comes before the merge's early return, since a merged change makes the redo steps stale too.
  edit.redo_steps.clear();
  if (!edit.undo_steps.empty() && merge_into(edit.undo_steps.back(), step)) return;
  push_step(edit.undo_steps, std::move(step));
}

void note_replacement(CellEdit& edit, size_t at, size_t length, std::string_view inserted) {
  edit.anchor.reset();
  at = std::min(at, edit.text.size());
  length = std::min(length, edit.text.size() - at);
  // Also tests the size the text will have afterwards, so the very replacement that makes a short
  // text windowed is already recorded.
  if (!edit_keeps_text_steps(edit) && edit.text.size() - length + inserted.size() <= 2 * kEditWindowBytes) return;
  // Must run while edit.text still holds the old bytes, as they are copied from it here.
  record_text_step(edit, at, edit.text.substr(at, length), std::string(inserted), edit.cursor, kNeverMerged);
}

void record_window_change(CellEdit& edit, size_t from_byte, std::string_view old_window,
                          std::string_view new_window, size_t caret_before, double now) {
  const size_t shorter = std::min(old_window.size(), new_window.size());
  size_t head = 0;
  while (head < shorter && old_window[head] == new_window[head]) ++head;
  size_t tail = 0;
  // Limiting the tail to what the head left keeps the two from overlapping: from "aa" to "aaa" the
  // head is 2 and the tail 0, so one "a" is inserted at 2.
  while (tail < shorter - head && old_window[old_window.size() - 1 - tail] == new_window[new_window.size() - 1 - tail])
    ++tail;
  // Cut at character starts, so that a step never holds half a character.
  auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  while (head > 0 && head < old_window.size() && continues(old_window[head])) --head;
  while (head > 0 && head < new_window.size() && continues(new_window[head])) --head;
  while (tail > 0 && continues(old_window[old_window.size() - tail])) --tail;
  // Adding from_byte turns a window offset into one in the whole text. Equal windows give two
  // empty strings, which record_text_step ignores, leaving the redo steps alone.
  record_text_step(edit, from_byte + head, std::string(old_window.substr(head, old_window.size() - head - tail)),
                   std::string(new_window.substr(head, new_window.size() - head - tail)), caret_before, now);
}

namespace {

// Takes the last step of `from` back (undo) or again (redo) and hands it to
// `to`; the caret goes where it was before the step, or after it.
bool replay_step(CellEdit& edit, bool undo) {
  std::vector<TextStep>& from = undo ? edit.undo_steps : edit.redo_steps;
  std::vector<TextStep>& to = undo ? edit.redo_steps : edit.undo_steps;
  if (from.empty()) return false;
  TextStep step = std::move(from.back());
  from.pop_back();
  // Both names refer into step, so it may be moved to the other stack only after their last use.
  const std::string& now_there = undo ? step.inserted : step.removed;
  const std::string& put_back = undo ? step.removed : step.inserted;
  if (!text_holds(edit.text, step.at, now_there)) {
    edit.undo_steps.clear();
    edit.redo_steps.clear();
    return false;
  }
  edit.text.replace(step.at, now_there.size(), put_back);
  if (undo) {
    edit.cursor = step.caret_before;
    edit.anchor = step.anchor_before;
  } else {
    // Converted after the replacement, because the position counts the bytes just put back.
    edit.cursor = byte_to_char(edit.text, step.at + step.inserted.size());
    edit.anchor.reset();
  }
  edit.cursor_push = true;
  edit.pointed_span.reset();
  // What is typed next is a step of its own, not the end of one replayed.
  step.time = kNeverMerged;
  push_step(to, std::move(step));
  // After an undo the top of undo_steps is an older step than the one replayed, and it must not
  // absorb new typing either.
  if (!edit.undo_steps.empty()) edit.undo_steps.back().time = kNeverMerged;
  return true;
}

}  // namespace

bool undo_text_step(CellEdit& edit) { return replay_step(edit, true); }

bool redo_text_step(CellEdit& edit) { return replay_step(edit, false); }

}  // namespace ui::grid
