/*
 * Wraps an answer known in advance as a pick, so callers poll it like a real picker; a null path
 * reports a cancelled one.
 */
#include "desktop/file_pick.h"

namespace desktop {
namespace {

class AnsweredPick final : public FilePick {
 public:
  explicit AnsweredPick(std::optional<std::string> path) : answer_(PickAnswer{std::move(path)}) {}
  std::optional<PickAnswer> poll() override {
    std::optional<PickAnswer> out = std::move(answer_);
    // A moved-from optional still holds a value, so without this reset later polls would answer
    // again.
    answer_.reset();
    return out;
  }

 private:
  std::optional<PickAnswer> answer_;
};

}  // namespace

FilePickPtr answered_pick(std::optional<std::string> path) {
  return std::make_unique<AnsweredPick>(std::move(path));
}

}  // namespace desktop
