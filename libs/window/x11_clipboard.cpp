/*
 * Serves and reads the X11 CLIPBOARD selection over a display connection of its own. A background
 * thread answers other clients' requests while write and read_target run on the caller's thread;
 * the three share one Connection, whose mutex guards the display and the stored contents. X events
 * reach handle_event from whichever thread drains the queue first, so a reader can answer a
 * request and the serving thread can pick up a reader's answer, which it leaves in notify.
 * Contents must fit in one window property: larger ones are refused in both directions.
 */
#include "window/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

namespace window {

struct X11Clipboard::Connection {
  Display* display = nullptr;
  ::Window window = 0;
  Atom clipboard = 0, targets = 0, utf8 = 0, text_plain = 0, text_plain_utf8 = 0, html = 0, property = 0,
       incr = 0;
  std::mutex mutex;  // every use of the display
  // Whether the selection is ours: set by write after asking the server, cleared when another
  // client takes it over.
  bool owner = false;
  std::string html_data, text_data;
  size_t max_property_bytes = 0;
  // The destructor writes a byte to [1]; serve polls [0], so the thread wakes even when no X event
  // arrives.
  int stop_pipe[2] = {-1, -1};
  std::thread thread;
  std::optional<XSelectionEvent> notify;  // the answer to our last conversion
};

namespace {

constexpr auto kReadTimeout = std::chrono::seconds(1);

// Answers one request for our selection; the caller holds the mutex.
void answer_request(X11Clipboard::Connection& x, const XSelectionRequestEvent& request) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = request.display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  // None tells the requestor it was refused, and stays unless data is stored below. A request for
  // another selection, such as PRIMARY, ends that way.
  reply.property = None;
  // Old clients name no property: the target's own name serves.
  Atom property = request.property != None ? request.property : request.target;
  if (x.owner && request.selection == x.clipboard) {
    if (request.target == x.targets) {
      // Plain text alone offers no HTML form.
      Atom offered[] = {x.targets, x.utf8, x.text_plain_utf8, x.text_plain, XA_STRING, x.html};
      // HTML is last in the list so that leaving it out only shortens the count, from 6 to 5.
      int count = int(std::size(offered)) - (x.html_data.empty() ? 1 : 0);
      XChangeProperty(x.display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered), count);
      reply.property = property;
    } else {
      const std::string* data = nullptr;
      if (request.target == x.html && !x.html_data.empty()) data = &x.html_data;
      if (request.target == x.utf8 || request.target == x.text_plain_utf8 || request.target == x.text_plain ||
          request.target == XA_STRING)
        data = &x.text_data;
      // Data past one property would need the incremental protocol; refused.
      if (data && data->size() <= x.max_property_bytes) {
        XChangeProperty(x.display, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data->data()), int(data->size()));
        reply.property = property;
      }
    }
  }
  // Sent for refusals too, since the requestor is waiting for an answer. The property was written
  // first, so the data is in place when the event arrives.
  XSendEvent(x.display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(x.display);
}

// Handles one event that is not the awaited answer; the caller holds the mutex.
void handle_event(X11Clipboard::Connection& x, XEvent& event) {
  if (event.type == SelectionNotify && event.xselection.requestor == x.window) {
    x.notify = event.xselection;
  } else if (event.type == SelectionRequest) {
    answer_request(x, event.xselectionrequest);
  } else if (event.type == SelectionClear && event.xselectionclear.selection == x.clipboard) {
    // Another client has taken the selection: from here reads go to that owner, and our copy is
    // dropped.
    x.owner = false;
    x.html_data.clear();
    x.text_data.clear();
  }
}

std::atomic<Display*> clipboard_display{nullptr};
XErrorHandler previous_handler = nullptr;

// A requestor that went away before its answer must not end the program, as
// Xlib's default handler would; errors on other connections go on as before.
int ignore_clipboard_errors(Display* display, XErrorEvent* error) {
  // The handler is process-wide, so the display tells our errors from those of other connections.
  if (display == clipboard_display.load()) return 0;
  return previous_handler ? previous_handler(display, error) : 0;
}

}  // namespace

std::unique_ptr<X11Clipboard> X11Clipboard::open() {
  auto x = std::make_unique<Connection>();
  x->display = XOpenDisplay(nullptr);
  if (!x->display) return nullptr;
  clipboard_display = x->display;
  static std::once_flag handler_once;
  // Installed once only: a second call would save this handler as its own predecessor, and passing
  // an error on would recurse without end.
  std::call_once(handler_once, [] { previous_handler = XSetErrorHandler(&ignore_clipboard_errors); });
  x->window = XCreateSimpleWindow(x->display, DefaultRootWindow(x->display), 0, 0, 1, 1, 0, 0, 0);
  auto atom = [&](const char* name) { return XInternAtom(x->display, name, False); };
  x->clipboard = atom("CLIPBOARD");
  x->targets = atom("TARGETS");
  x->utf8 = atom("UTF8_STRING");
  x->text_plain = atom("text/plain");
  x->text_plain_utf8 = atom("text/plain;charset=utf-8");
  x->html = atom("text/html");
  x->property = atom("VARNELL_CLIPBOARD");
  x->incr = atom("INCR");
  // Both calls count in 4-byte units; the extended one gives 0 when the server lacks large
  // requests. A limit of 65535 units gives 65535 * 4 - 1024 = 261116 bytes.
  long max_words = XExtendedMaxRequestSize(x->display);
  if (max_words == 0) max_words = XMaxRequestSize(x->display);
  // Room for the request's own header.
  x->max_property_bytes = size_t(max_words) * 4 - 1024;
  if (::pipe2(x->stop_pipe, O_CLOEXEC) != 0) {
    XCloseDisplay(x->display);
    return nullptr;
  }
  XFlush(x->display);
  return std::unique_ptr<X11Clipboard>(new X11Clipboard(std::move(x)));
}

X11Clipboard::X11Clipboard(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {
  x_->thread = std::thread([this] { serve(); });
}

X11Clipboard::~X11Clipboard() {
  char stop = 1;
  (void)::write(x_->stop_pipe[1], &stop, 1);
  // The thread uses the display and the pipe until it returns, so both are closed only after the
  // join.
  x_->thread.join();
  ::close(x_->stop_pipe[0]);
  ::close(x_->stop_pipe[1]);
  XDestroyWindow(x_->display, x_->window);
  XCloseDisplay(x_->display);
}

// Answers requests for our selection until the clipboard is destroyed.
void X11Clipboard::serve() {
  pollfd fds[2] = {{ConnectionNumber(x_->display), POLLIN, 0}, {x_->stop_pipe[0], POLLIN, 0}};
  while (true) {
    {
      std::lock_guard lock(x_->mutex);
      // Drained before sleeping, because poll sees only the socket and not events Xlib has already
      // queued. The lock ends with this block, leaving the display free for reads and writes
      // during the wait.
      while (XPending(x_->display) > 0) {
        XEvent event;
        XNextEvent(x_->display, &event);
        handle_event(*x_, event);
      }
    }
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
  }
}

core::Result<void> X11Clipboard::write(std::string html, std::string text) {
  std::lock_guard lock(x_->mutex);
  // Checked before anything is stored, so a refused write leaves the earlier contents and
  // ownership as they were.
  if (html.size() > x_->max_property_bytes || text.size() > x_->max_property_bytes)
    return core::fail(kClipboardConversion);
  x_->html_data = std::move(html);
  x_->text_data = std::move(text);
  XSetSelectionOwner(x_->display, x_->clipboard, x_->window, CurrentTime);
  // XSetSelectionOwner reports no result, so the server is asked who owns the selection now.
  x_->owner = XGetSelectionOwner(x_->display, x_->clipboard) == x_->window;
  XFlush(x_->display);
  if (!x_->owner) return core::fail(kClipboardHeld);
  return {};
}

std::optional<std::string> X11Clipboard::read_target(const char* target_name) {
  std::unique_lock lock(x_->mutex);
  Atom target = XInternAtom(x_->display, target_name, False);
  // Our own contents are returned without going through the server; a target other than HTML gets
  // the text.
  if (x_->owner) {
    if (target == x_->html) return x_->html_data;
    return x_->text_data;
  }
  // Clears what an earlier, timed-out read may have left, so that neither its data nor its answer
  // is taken for this one.
  XDeleteProperty(x_->display, x_->window, x_->property);
  x_->notify.reset();
  XConvertSelection(x_->display, x_->clipboard, target, x_->property, x_->window, CurrentTime);
  XFlush(x_->display);
  auto deadline = std::chrono::steady_clock::now() + kReadTimeout;
  while (true) {
    while (XPending(x_->display) > 0) {
      XEvent event;
      XNextEvent(x_->display, &event);
      handle_event(*x_, event);
    }
    // The serving thread may have taken the answer off the connection.
    if (x_->notify && x_->notify->target == target) {
      XSelectionEvent answer = *x_->notify;
      x_->notify.reset();
      // The owner could not supply this target, or the selection has no owner.
      if (answer.property == None) return std::nullopt;
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      // The length is in 4-byte units, hence the division. True deletes the property once it is
      // read whole; a nonzero `after` means more remained, and the result is then none.
      if (XGetWindowProperty(x_->display, x_->window, x_->property, 0, long(x_->max_property_bytes / 4), True,
                             AnyPropertyType, &type, &format, &count, &after, &data) != Success)
        return std::nullopt;
      std::optional<std::string> result;
      // The incremental protocol (very large content) is not followed.
      if (data && type != x_->incr && format == 8 && after == 0)
        result = std::string(reinterpret_cast<char*>(data), count);
      if (data) XFree(data);
      return result;
    }
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd fd{ConnectionNumber(x_->display), POLLIN, 0};
    // Released while waiting so the serving thread can work. If that thread takes the answer, this
    // socket may stay silent, so the wait is at most 5 ms before notify is checked again; with 3
    // ms left it is 3.
    lock.unlock();
    ::poll(&fd, 1, int(std::min<long long>(left.count(), 5)));
    lock.lock();
  }
}

// Both calls may block for about a second when the owner does not answer, and then return none.
std::optional<std::string> X11Clipboard::read_html() { return read_target("text/html"); }
std::optional<std::string> X11Clipboard::read_text() { return read_target("UTF8_STRING"); }

}  // namespace window
