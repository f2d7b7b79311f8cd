#pragma once

// Which sheets differ between two versions of a workbook. Versions share the
// sheets an edit did not touch, so comparing the sheets' identities finds
// the changed run without reading any sheet: what the window keeps per
// sheet from frame to frame is brought up to date from that run alone.

#include <cstddef>

namespace model {
struct Workbook;
}

namespace ui {

// Sheets [0, head) and the last `tail` of both versions are the same
// objects; [head, before_end) of the old version became [head, after_end)
// of the new one.
struct ChangedSheets {
  size_t head = 0;
  size_t before_end = 0;
  size_t after_end = 0;
  bool none() const { return before_end == head && after_end == head; }
};

// `before` may be null: every sheet of `after` is new then.
ChangedSheets changed_sheets(const model::Workbook* before, const model::Workbook* after);

}  // namespace ui
