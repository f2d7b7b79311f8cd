#include "ui/sheet_changes.h"

#include <algorithm>

#include "model/workbook.h"

namespace ui {

ChangedSheets changed_sheets(const model::Workbook* before, const model::Workbook* after) {
  const size_t old_count = before ? before->sheets.size() : 0;
  const size_t new_count = after ? after->sheets.size() : 0;
  const size_t shorter = std::min(old_count, new_count);
  size_t head = 0;
  while (head < shorter && before->sheets[head].get() == after->sheets[head].get()) ++head;
  size_t tail = 0;
  while (tail < shorter - head &&
         before->sheets[old_count - 1 - tail].get() == after->sheets[new_count - 1 - tail].get())
    ++tail;
  return {head, old_count - tail, new_count - tail};
}

}  // namespace ui
