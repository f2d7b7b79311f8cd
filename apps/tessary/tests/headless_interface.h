#pragma once

// The interface drawn in this process at the program's window size with the
// machine's fonts: where a control is drawn, so that a test can press it in
// the real window with the X server's pointer. Controls are found by the
// names the accessibility layer gives them.

#include <optional>
#include <string_view>
#include <vector>

#include "toolkit/accessibility.h"
#include "toolkit/context.h"
#include "ui/gui_state.h"

namespace tessary::testing {

class HeadlessInterface {
 public:
  // A blank workbook, fonts and layout settled by the first frames.
  explicit HeadlessInterface(painter::Vec2 size = {1440, 900});
  ui::GuiState& state() { return state_; }
  void frame(std::vector<tk::Event> events = {});
  // `button` 1 is the primary, 3 the secondary, as the X server counts them.
  void click(painter::Vec2 at, int button = 1, int count = 1);
  void press(tk::Key key);
  // The centre of the control called `name` in the last frame, of `role`
  // when one is given: the first drawn, or the last (a dialog over the
  // window is drawn after it).
  std::optional<painter::Vec2> find(std::string_view name, std::optional<tk::AccessRole> role = {},
                                    bool first = true) const;
  const std::vector<tk::AccessNode>& nodes() const { return nodes_; }
  tk::Id focused() const { return ctx_.focused(); }

 private:
  ui::GuiState state_;
  tk::Context ctx_;
  painter::Vec2 size_;
  double clock_ = 0;
  std::vector<tk::AccessNode> nodes_;
};

}  // namespace tessary::testing
