#include "window/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "painter_gl/renderer.h"
#include "platform/log.h"
#include "window/sdl_keys.h"
#include "window/text_input_locale.h"
#include "window/x11_button_times.h"
#include "window/x11_number_row.h"
#include "window/x11_title.h"
#include "window/x11_window_state.h"

namespace window {

struct Waker::State {
  std::mutex mutex;
  bool alive = false;
  std::atomic<bool> pending{false};  // an event is queued
  std::atomic<bool> frame_wanted{false};
  std::atomic<bool> serve_wanted{false};
  uint32_t event_type = 0;
};

// One queued event is enough however many threads ask before the loop takes
// it: the loop clears `pending` before it reads the two flags.
void Waker::push_event(State& state) {
  if (state.pending.exchange(true)) return;
  std::lock_guard lock(state.mutex);
  if (!state.alive) return;
  SDL_Event event{};
  event.type = state.event_type;
  if (SDL_PushEvent(&event) < 0) state.pending = false;
}

void Waker::wake() const {
  if (!state_) return;
  state_->frame_wanted = true;
  push_event(*state_);
}

void Waker::serve() const {
  if (!state_) return;
  state_->serve_wanted = true;
  push_event(*state_);
}

// Out of line: inlined into callers, GCC 12 misreads the variant's move and
// warns of uninitialised members.
void Context::send_viewport_command(ViewportCommand command) { commands_.push_back(std::move(command)); }

void Context::request_repaint_after(std::chrono::milliseconds delay) {
  auto at = std::chrono::steady_clock::now() + delay;
  if (!repaint_at_ || at < *repaint_at_) repaint_at_ = at;
}

// What the title bar's hit test reads, and the last point SDL asked about.
// SDL asks on the interface thread, while events are read, before a press
// reaches the program.
struct TitleHitTestState {
  const std::optional<TitleDragArea>* area = nullptr;
  DoubleClickTracker clicks;
  // Set by the second press of a double-click on the bar; the loop acts on
  // it once the events are read.
  bool toggle_requested = false;
};

namespace {

constexpr const char* kTarget = "tessary::window";

SDL_HitTestResult SDLCALL title_hit_test(SDL_Window*, const SDL_Point* point, void* data) {
  auto* state = static_cast<TitleHitTestState*>(data);
  const float x = float(point->x), y = float(point->y);
  const std::optional<TitleDragArea>& area = *state->area;
  if (!area || !is_title_drag_point(*area, x, y)) return SDL_HITTEST_NORMAL;
  // Each press on the bar becomes a window move, which the window manager
  // runs until the button comes up. The second press of a double-click moves
  // nothing: a move still running would swallow the maximise request (and a
  // release that beat the move's start would leave it running).
  if (state->clicks.press(SDL_GetTicks(), x, y)) {
    state->toggle_requested = true;
    return SDL_HITTEST_NORMAL;
  }
  return SDL_HITTEST_DRAGGABLE;
}

// SDL wants straight alpha; the painter's images are premultiplied.
SDL_Surface* icon_surface(const painter::PixelImage& icon, std::vector<uint8_t>& bytes) {
  bytes.resize(icon.pixels.size() * 4);
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    painter::PaintColor c = icon.pixels[i];
    auto straight = [&](uint8_t v) { return c.a == 0 ? uint8_t(0) : uint8_t(std::min(255, v * 255 / c.a)); };
    bytes[i * 4] = straight(c.r);
    bytes[i * 4 + 1] = straight(c.g);
    bytes[i * 4 + 2] = straight(c.b);
    bytes[i * 4 + 3] = c.a;
  }
  return SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), int(icon.width()), int(icon.height()), 32,
                                            int(icon.width() * 4), SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

class WindowLoop {
 public:
  explicit WindowLoop(const WindowOptions& options) : options_(options) {}
  ~WindowLoop() { close(); }

  std::optional<RunError> open() {
    SDL_SetHint(SDL_HINT_APP_NAME, options_.app_name.c_str());
    // SDL takes the X11 window class from this variable.
    if (!options_.app_id.empty()) SDL_setenv("SDL_VIDEO_X11_WMCLASS", options_.app_id.c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A composition longer than an editing event holds comes whole, with
    // the input method's caret, instead of in pieces.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    {
      const Utf8CharacterTypeScope utf8_input_method;
      if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return RunError{true, fmt::format("SDL: {}", SDL_GetError())};
    }
    sdl_up_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               int(std::lround(options_.width)), int(std::lround(options_.height)), flags);
    if (!window_) return RunError{true, fmt::format("no drawing surface: {}", SDL_GetError())};
    set_x11_title(window_, options_.title);
    SDL_SetWindowMinimumSize(window_, int(std::lround(options_.min_width)),
                             int(std::lround(options_.min_height)));
    if (options_.icon) {
      std::vector<uint8_t> bytes;
      if (SDL_Surface* surface = icon_surface(*options_.icon, bytes)) {
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
      }
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) return RunError{true, fmt::format("no OpenGL 3.3 core context: {}", SDL_GetError())};
    if (SDL_GL_MakeCurrent(window_, gl_) != 0)
      return RunError{true, fmt::format("OpenGL: {}", SDL_GetError())};
    // Frames are drawn on demand; waiting for the display would only delay answers.
    SDL_GL_SetSwapInterval(0);
    platform::log_record(kTarget, platform::LogLevel::info, "OpenGL: {} / {} / {}",
                         reinterpret_cast<const char*>(glGetString(GL_VENDOR)),
                         reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                         reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    hit_test_.area = &ctx_.title_drag_area_;
    if (SDL_SetWindowHitTest(window_, title_hit_test, &hit_test_) != 0)
      platform::log_record(kTarget, platform::LogLevel::warn, "no title bar drag: {}", SDL_GetError());
    SDL_EventState(SDL_DROPFILE, options_.drag_and_drop ? SDL_ENABLE : SDL_DISABLE);
    // The X events themselves, for the times of button presses.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_StartTextInput();

    auto state = std::make_shared<Waker::State>();
    state->event_type = SDL_RegisterEvents(1);
    if (state->event_type == uint32_t(-1)) return RunError{false, "SDL: no user event left"};
    state->alive = true;
    waker_state_ = state;
    ctx_.waker_.state_ = state;
    return std::nullopt;
  }

  const Waker& waker() const { return ctx_.waker_; }

  void run(App& app) {
    next_save_ = std::chrono::steady_clock::now() + app.auto_save_interval();
    ctx_.repaint_now_ = true;  // the first frame
    RawInput input;
    while (!closing_) {
      wait_for_work();
      collect_events(app, input);
      if (closing_) break;
      if (serve_wanted_) {
        serve_wanted_ = false;
        app.serve(ctx_);
        if (closing_) break;
      }
      auto now = std::chrono::steady_clock::now();
      if (now >= next_save_) {
        app.save();
        next_save_ = now + app.auto_save_interval();
      }
      bool due = ctx_.repaint_at_ && now >= *ctx_.repaint_at_;
      if (!ctx_.repaint_now_ && !due && input.events.empty() && input.dropped_files.empty()) continue;
      frame(app, input);
      input = RawInput{};
      input.events = std::move(carried_events_);
      carried_events_.clear();
      if (!input.events.empty()) ctx_.repaint_now_ = true;
    }
    app.on_exit();
  }

  void close() {
    if (waker_state_) {
      std::lock_guard lock(waker_state_->mutex);
      waker_state_->alive = false;
    }
    for (SDL_Cursor*& cursor : system_cursors_) {
      if (cursor) SDL_FreeCursor(cursor);
      cursor = nullptr;
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    gl_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdl_up_) SDL_Quit();
    sdl_up_ = false;
  }

 private:
  void wait_for_work() {
    if (ctx_.repaint_now_) return;
    auto now = std::chrono::steady_clock::now();
    auto until = next_save_;
    if (ctx_.repaint_at_) until = std::min(until, *ctx_.repaint_at_);
    if (until <= now) return;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
    // Without an event to fill, SDL only waits and leaves the queue as it is.
    SDL_WaitEventTimeout(nullptr, int(std::min<long long>(ms, 1 << 30)));
  }

  void collect_events(App& app, RawInput& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1) {
      if (waker_state_ && e.type == waker_state_->event_type) {
        waker_state_->pending = false;
        if (waker_state_->frame_wanted.exchange(false)) ctx_.repaint_now_ = true;
        if (waker_state_->serve_wanted.exchange(false)) serve_wanted_ = true;
        continue;
      }
      switch (e.type) {
        case SDL_QUIT:
          if (app.close_requested()) closing_ = true;
          // A refused close is decided in the next frame.
          ctx_.repaint_now_ = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            if (app.close_requested()) closing_ = true;
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                     e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            input.events.push_back(FocusEvent{e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED});
          } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
            input.events.push_back(PointerGoneEvent{});
          }
          ctx_.repaint_now_ = true;
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          held_mod_ = e.key.keysym.mod;
          // A character with no key name of its own (Cyrillic, Greek,
          // AZERTY's "&") goes by its position, so Ctrl+S still saves.
          std::optional<std::string> physical = key_name_from_scancode(e.key.keysym.scancode);
          std::optional<std::string> name = key_name_from_sdl(e.key.keysym.sym);
          std::string character = key_character_from_sdl(e.key.keysym.sym);
          if (std::optional<std::string> own =
                  number_row_.take(e.key.keysym.scancode, e.type == SDL_KEYDOWN)) {
            character = *own;
            if (own->size() == 1)
              if (std::optional<std::string> named = key_name_from_sdl(SDL_Keycode((*own)[0]))) name = named;
          }
          if (!name) name = physical;
          // SDL reports the keypad's digits whatever Num Lock says; without
          // it they type nothing and move instead.
          if (!(e.key.keysym.mod & KMOD_NUM))
            if (std::optional<std::string> moves = keypad_navigation_name(e.key.keysym.sym))
              name = physical = moves;
          if (e.type == SDL_KEYDOWN) pressed_character_ = character;
          if (name)
            input.events.push_back(KeyEvent{*name, e.type == SDL_KEYDOWN, e.key.repeat != 0,
                                            modifiers_from_sdl(e.key.keysym.mod), physical.value_or(""),
                                            character});
          break;
        }
        case SDL_TEXTINPUT:
          input.events.push_back(
              TextEvent{e.text.text, text_of_alt_chord(held_mod_, e.text.text, pressed_character_)});
          break;
        case SDL_TEXTEDITING:
        case SDL_TEXTEDITING_EXT:
          if (std::optional<CompositionEvent> composition = composition_from_sdl(e))
            input.events.push_back(std::move(*composition));
          break;
        case SDL_MOUSEMOTION:
          input.events.push_back(PointerMovedEvent{float(e.motion.x), float(e.motion.y)});
          break;
        case SDL_SYSWMEVENT:
          button_times_.system_event(x11_button_time(e.syswm.msg));
          number_row_.system_event(x11_key_levels(e.syswm.msg));
          if (is_wm_state_change(e.syswm.msg)) wm_state_ = x11_window_state(window_);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          PointerButton button = e.button.button == SDL_BUTTON_RIGHT    ? PointerButton::Secondary
                                 : e.button.button == SDL_BUTTON_MIDDLE ? PointerButton::Middle
                                                                        : PointerButton::Primary;
          const bool pressed = e.type == SDL_MOUSEBUTTONDOWN;
          input.events.push_back(PointerButtonEvent{float(e.button.x), float(e.button.y), button, pressed,
                                                    modifiers_from_sdl(held_mod_),
                                                    button_times_.take(e.button.button, pressed)});
          break;
        }
        case SDL_MOUSEWHEEL:
          input.events.push_back(
              scroll_from_wheel(e.wheel.preciseX, e.wheel.preciseY, modifiers_from_sdl(held_mod_)));
          break;
        case SDL_DROPFILE:
          if (e.drop.file) {
            input.dropped_files.emplace_back(e.drop.file);
            SDL_free(e.drop.file);
          }
          break;
        default:
          break;
      }
    }
    if (hit_test_.toggle_requested) {
      hit_test_.toggle_requested = false;
      toggle_maximized();
      ctx_.repaint_now_ = true;
    }
  }

  void frame(App& app, RawInput& input) {
    ctx_.repaint_now_ = false;
    ctx_.repaint_at_.reset();
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    ctx_.screen_size_ = {float(w), float(h)};
    ctx_.drawable_size_ = {uint32_t(std::max(pw, 0)), uint32_t(std::max(ph, 0))};
    ctx_.pixels_per_point_ = w > 0 ? float(pw) / float(w) : 1.0f;
    uint32_t flags = SDL_GetWindowFlags(window_);
    input.width = float(w);
    input.height = float(h);
    input.pixels_per_point = ctx_.pixels_per_point_;
    input.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    input.maximized = shown_maximized();
    input.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0 || (wm_state_ && wm_state_->minimized);

    app.raw_input_hook(ctx_, input);
    app.logic(ctx_);
    // This frame draws what the hooks so far changed; only a request made
    // while drawing (or after) needs another frame.
    ctx_.repaint_now_ = false;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, pw, ph);
    std::array<float, 4> clear = app.clear_color();
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    ctx_.skip_present_ = false;
    app.update(ctx_, input);
    apply_text_input_rect();
    apply_pointer_shape();

    std::vector<ViewportCommand> commands = std::move(ctx_.commands_);
    ctx_.commands_.clear();
    if (ctx_.skip_present_) {
      // The previous image stays; screenshots wait for a frame that shows something.
      for (ViewportCommand& command : commands)
        if (std::holds_alternative<ScreenshotCommand>(command)) ctx_.commands_.push_back(std::move(command));
      std::erase_if(commands,
                    [](const ViewportCommand& c) { return std::holds_alternative<ScreenshotCommand>(c); });
      if (!ctx_.commands_.empty()) ctx_.repaint_now_ = true;
      for (ViewportCommand& command : commands) apply(command);
      return;
    }
    for (const ViewportCommand& command : commands) {
      if (const auto* shot = std::get_if<ScreenshotCommand>(&command)) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        carried_events_.push_back(
            ScreenshotEvent{shot->user_data, std::make_shared<const painter::PixelImage>(
                                                 painter_gl::Renderer::read_pixels(ctx_.drawable_size_))});
      }
    }
    SDL_GL_SwapWindow(window_);
    for (ViewportCommand& command : commands) apply(command);
  }

  void apply_text_input_rect() {
    if (ctx_.text_input_rect_ == applied_text_rect_) return;
    applied_text_rect_ = ctx_.text_input_rect_;
    if (!applied_text_rect_) return;
    const auto& r = *applied_text_rect_;
    SDL_Rect rect{int(std::lround(r[0])), int(std::lround(r[1])), int(std::lround(r[2])),
                  int(std::lround(r[3]))};
    SDL_SetTextInputRect(&rect);
  }

  void apply_pointer_shape() {
    PointerShape shape = ctx_.pointer_shape_;
    if (shape == applied_pointer_) return;
    applied_pointer_ = shape;
    if (shape == PointerShape::Hidden) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    switch (shape) {
      case PointerShape::Hand:
        id = SDL_SYSTEM_CURSOR_HAND;
        break;
      case PointerShape::IBeam:
        id = SDL_SYSTEM_CURSOR_IBEAM;
        break;
      case PointerShape::Crosshair:
        id = SDL_SYSTEM_CURSOR_CROSSHAIR;
        break;
      case PointerShape::SizeWestEast:
        id = SDL_SYSTEM_CURSOR_SIZEWE;
        break;
      case PointerShape::SizeNorthSouth:
        id = SDL_SYSTEM_CURSOR_SIZENS;
        break;
      case PointerShape::SizeNorthWestSouthEast:
        id = SDL_SYSTEM_CURSOR_SIZENWSE;
        break;
      case PointerShape::SizeAll:
        id = SDL_SYSTEM_CURSOR_SIZEALL;
        break;
      default:
        break;
    }
    SDL_Cursor*& cursor = system_cursors_[size_t(id)];
    if (!cursor) cursor = SDL_CreateSystemCursor(id);
    if (cursor) SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
  }

  void apply(const ViewportCommand& command) {
    if (std::holds_alternative<FocusCommand>(command)) {
      SDL_ShowWindow(window_);
      SDL_RaiseWindow(window_);
      SDL_SetWindowInputFocus(window_);
    } else if (const auto* size = std::get_if<InnerSizeCommand>(&command)) {
      if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_);
      SDL_SetWindowSize(window_, int(std::lround(size->width)), int(std::lround(size->height)));
      ctx_.repaint_now_ = true;
    } else if (const auto* title = std::get_if<TitleCommand>(&command)) {
      SDL_SetWindowTitle(window_, title->title.c_str());
      set_x11_title(window_, title->title);
    } else if (std::holds_alternative<CloseCommand>(command)) {
      closing_ = true;
    } else if (std::holds_alternative<ToggleMaximizeCommand>(command)) {
      toggle_maximized();
    }
  }

  // The window manager's word where it gave one: SDL's flag can say
  // restored for a window that the manager still shows maximised.
  bool shown_maximized() const {
    if (wm_state_) return wm_state_->maximized;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
  }

  void toggle_maximized() {
    const bool maximized = shown_maximized();
    if (wm_state_ && request_x11_maximized(window_, !maximized)) {
      // The manager answers with a new state.
    } else if (maximized) {
      SDL_RestoreWindow(window_);
    } else {
      SDL_MaximizeWindow(window_);
    }
    ctx_.repaint_now_ = true;
  }

  WindowOptions options_;
  bool sdl_up_ = false;
  bool serve_wanted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  std::shared_ptr<Waker::State> waker_state_;
  Context ctx_;
  std::vector<InputEvent> carried_events_;
  std::optional<std::array<float, 4>> applied_text_rect_;
  TitleHitTestState hit_test_;
  ButtonTimes button_times_;
  NumberRowCharacters number_row_;
  // The modifiers as of the event being read. SDL's own state is that after
  // the last event it took from the X server, and a frame that comes late
  // reads a click or a wheel notch together with the key releases after it:
  // Ctrl+wheel would scroll, Shift+click would not extend.
  uint16_t held_mod_ = KMOD_NONE;
  // What the layout puts on the key pressed last, unshifted.
  std::string pressed_character_;
  std::optional<X11WindowState> wm_state_;
  PointerShape applied_pointer_ = PointerShape::Arrow;
  std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> system_cursors_{};
  std::chrono::steady_clock::time_point next_save_;
  bool closing_ = false;
};

bool take_escape_press() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  SDL_PumpEvents();
  bool pressed = false;
  // Only the presses of Escape leave the queue; everything else keeps its
  // place for the frame that follows.
  SDL_FilterEvents(
      [](void* found, SDL_Event* e) -> int {
        if (e->type != SDL_KEYDOWN || e->key.keysym.sym != SDLK_ESCAPE) return 1;
        *static_cast<bool*>(found) = true;
        return 0;
      },
      &pressed);
  return pressed;
}

std::optional<RunError> run_window(const WindowOptions& options, const CreateApp& create) {
  WindowLoop loop(options);
  if (auto error = loop.open()) return error;
  CreationContext creation{loop.waker()};
  auto app = create(creation);
  if (!app) return RunError{false, app.error()};
  loop.run(**app);
  // The application object goes before the context it may hold GL names in.
  app->reset();
  return std::nullopt;
}

}  // namespace window
