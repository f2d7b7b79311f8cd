#pragma once

// A file picker runs beside the interface, in a program of its own: the
// interface starts it, keeps drawing and looks at it once a frame without
// waiting. Dropping a pick that is still open closes its picker.

#include <memory>
#include <optional>
#include <string>

namespace desktop {

struct PickAnswer {
  std::optional<std::string> path;  // none: cancelled or failed
};

class FilePick {
 public:
  virtual ~FilePick() = default;
  // The answer once the picker has ended, given once; none while it is open.
  virtual std::optional<PickAnswer> poll() = 0;
};

using FilePickPtr = std::unique_ptr<FilePick>;

}  // namespace desktop
