#pragma once

// A file pick whose answer is there at once, as if the user had picked
// `path` (none: cancelled) in a picker that closed before the next frame.

#include <memory>
#include <optional>
#include <string>

#include "desktop/file_pick.h"

namespace ui::testing {

class AnsweredPick final : public desktop::FilePick {
 public:
  explicit AnsweredPick(std::optional<std::string> path) : answer_(desktop::PickAnswer{std::move(path)}) {}
  std::optional<desktop::PickAnswer> poll() override {
    std::optional<desktop::PickAnswer> out = std::move(answer_);
    answer_.reset();
    return out;
  }

 private:
  std::optional<desktop::PickAnswer> answer_;
};

inline desktop::FilePickPtr answered_pick(std::optional<std::string> path) {
  return std::make_unique<AnsweredPick>(std::move(path));
}

}  // namespace ui::testing
