#pragma once

// Import notices: what a reader could not carry over without failing the
// import. Each text is kept once, in the order first pushed, at most 1,000;
// readers push a notice for every occurrence and rely on that.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace package {

inline constexpr size_t kMaxNotices = 1000;

class NoticeList {
 public:
  void push(std::string text);
  void push(std::string_view text);
  void push(const char* text) { push(std::string_view(text)); }

  const std::vector<std::string>& texts() const { return texts_; }
  size_t size() const { return texts_.size(); }
  // Hands the texts over (for the import result); the list is empty afterwards.
  std::vector<std::string> take();

 private:
  std::vector<std::string> texts_;
  std::unordered_set<std::string> seen_;
};

inline void push_notice(NoticeList& list, std::string text) { list.push(std::move(text)); }
inline void push_notice_str(NoticeList& list, std::string_view text) { list.push(text); }

}  // namespace package
