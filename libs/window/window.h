#pragma once

// The native window: an SDL2 window with an OpenGL 3.3 core context and the
// run loop that drives one application object. The loop sleeps until input
// arrives or a frame is asked for (from any thread through a Waker), then
// runs the object's hooks in a fixed order and presents the frame.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/result.h"
#include "painter/pixel_image.h"
#include "window/input_events.h"
#include "window/title_drag.h"

namespace window {

// Asks the loop for a frame from any thread. Once the window is gone it does
// nothing.
class Waker {
 public:
  void wake() const;
  // Asks the loop to run the app's `serve` hook; a frame follows only when
  // the hook asks for one.
  void serve() const;

 private:
  friend class WindowLoop;
  struct State;
  static void push_event(State& state);
  std::shared_ptr<State> state_;
};

struct FocusCommand {};
struct InnerSizeCommand {
  float width = 0, height = 0;  // points
};
struct CloseCommand {};
struct ScreenshotCommand {
  uint64_t user_data = 0;
};
struct TitleCommand {
  std::string title;
};
// Maximises a restored window and restores a maximised one.
struct ToggleMaximizeCommand {};
using ViewportCommand = std::variant<FocusCommand, InnerSizeCommand, CloseCommand, ScreenshotCommand,
                                     TitleCommand, ToggleMaximizeCommand>;

enum class PointerShape : uint8_t {
  Arrow,
  Hand,
  IBeam,
  Crosshair,
  SizeWestEast,
  SizeNorthSouth,
  SizeNorthWestSouthEast,
  SizeAll,
  Hidden,  // the interface draws its own pointer
};

// What the hooks may ask of the window during a frame. Interface thread only.
class Context {
 public:
  void request_repaint() { repaint_now_ = true; }
  void request_repaint_after(std::chrono::milliseconds delay);
  void send_viewport_command(ViewportCommand command);
  const Waker& waker() const { return waker_; }
  // Where the input method places its window: the caret, in points; none
  // while no text field has focus.
  void set_text_input_rect(std::optional<std::array<float, 4>> rect) { text_input_rect_ = rect; }
  // Where a press moves the window, and a double-click maximises or restores
  // it; none for no such area. Kept until set again.
  void set_title_drag_area(std::optional<TitleDragArea> area) { title_drag_area_ = std::move(area); }
  const std::optional<TitleDragArea>& title_drag_area() const { return title_drag_area_; }
  // The pointer over the window from this frame on.
  void set_pointer_shape(PointerShape shape) { pointer_shape_ = shape; }
  // Keeps the previous image on screen: the frame drew nothing worth showing.
  void skip_present() { skip_present_ = true; }
  // The content area in points and the drawable's pixels per point.
  std::array<float, 2> screen_size() const { return screen_size_; }
  float pixels_per_point() const { return pixels_per_point_; }
  std::array<uint32_t, 2> drawable_size() const { return drawable_size_; }
  // What this frame asked so far (the loop carries it out after drawing).
  const std::vector<ViewportCommand>& viewport_commands_for_testing() const { return commands_; }
  bool repaint_requested() const { return repaint_now_; }

 private:
  friend class WindowLoop;
  bool repaint_now_ = false;
  std::optional<std::chrono::steady_clock::time_point> repaint_at_;
  std::vector<ViewportCommand> commands_;
  Waker waker_;
  std::array<float, 2> screen_size_{0, 0};
  float pixels_per_point_ = 1;
  std::array<uint32_t, 2> drawable_size_{0, 0};
  std::optional<std::array<float, 4>> text_input_rect_;
  std::optional<TitleDragArea> title_drag_area_;
  PointerShape pointer_shape_ = PointerShape::Arrow;
  bool skip_present_ = false;
};

// The application object's hooks, in the order the loop uses them: the
// raw-input hook, then logic and update once per frame (update may draw with
// OpenGL over the cleared frame), on_exit once when the window closes. A
// repaint asked for before update is served by the frame being drawn; one
// asked for in update gets another frame.
class App {
 public:
  virtual ~App() = default;
  virtual void raw_input_hook(Context& ctx, RawInput& input) {}
  virtual void logic(Context& ctx) {}
  // Between frames, after `Waker::serve`: work that may need no frame.
  virtual void serve(Context& ctx) {}
  virtual void update(Context& ctx, const RawInput& input) = 0;
  virtual void save() {}
  virtual void on_exit() {}
  // Whether a close asked by the user (the window's close button) may go on.
  virtual bool close_requested() { return true; }
  virtual std::chrono::seconds auto_save_interval() const { return std::chrono::seconds(30); }
  // Straight red, green, blue, alpha in 0..1.
  virtual std::array<float, 4> clear_color() const { return {0, 0, 0, 1}; }
  virtual bool persist_toolkit_memory() const { return true; }
};

struct WindowOptions {
  std::string title = "Varnell";
  std::string app_name = "Varnell";
  std::string app_id;  // reverse-domain identifier, the X11 class
  float width = 1440, height = 900;
  float min_width = 640, min_height = 420;
  bool maximized = false;
  std::optional<painter::PixelImage> icon;
  bool drag_and_drop = true;
};

// What the create step gets besides the options.
struct CreationContext {
  Waker waker;
};

using CreateApp = std::function<core::Result<std::unique_ptr<App>>(CreationContext&)>;

struct RunError {
  // The window or its GL context could not be made: a second driver may work.
  bool renderer = false;
  std::string message;
};

// For a long task on the interface thread, between frames' input: whether
// Escape was pressed since the frame's input was read. The press is taken,
// so the next frame does not act on it again; other input stays queued.
bool take_escape_press();

// Opens the window, calls `create` once the context is current, runs the loop
// until the window closes and returns; the error when it could not run.
std::optional<RunError> run_window(const WindowOptions& options, const CreateApp& create);

}  // namespace window
