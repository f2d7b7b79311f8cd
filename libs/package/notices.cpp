/*
 * Pairs the ordered list with a set of the texts it holds, so repeats are found without a scan.
 */
#include "package/notices.h"

namespace package {

void NoticeList::push(std::string text) {
  if (texts_.size() >= kMaxNotices || seen_.count(text)) return;
  seen_.insert(text);
  texts_.push_back(std::move(text));
}

void NoticeList::push(std::string_view text) {
  // Tested before the copy, so a full list costs no allocation.
  if (texts_.size() >= kMaxNotices) return;
  push(std::string(text));
}

std::vector<std::string> NoticeList::take() {
  seen_.clear();
  return std::move(texts_);
}

}  // namespace package
