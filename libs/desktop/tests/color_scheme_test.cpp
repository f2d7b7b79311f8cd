/*
 * Tests how portal numbers map to dark, light or unknown, and how a watch follows them over a
 * private D-Bus daemon. PortalBus plays the portal from its own thread: it answers reads with the
 * number in scheme and sends the change signals a test announces. Replies and signals arrive at no
 * fixed moment, so the portal test polls with eventually. It is skipped when no daemon can be
 * started; the other two tests need none.
 */
#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "desktop/color_scheme.h"

namespace desktop {
namespace {

using namespace std::chrono_literals;

TEST(ColorScheme, PortalValues) {
  // Only 1 (dark) and 2 (light) give a value; 0 and the numbers above 2 give none.
  const std::pair<uint32_t, std::optional<bool>> cases[] = {
      {0, std::nullopt}, {1, true}, {2, false}, {3, std::nullopt}, {0xFFFFFFFF, std::nullopt}};
  for (const auto& [value, dark] : cases) EXPECT_EQ(dark_from_color_scheme(value), dark) << value;
}

// A bus of the test's own, with a stand-in for the desktop portal that
// answers the colour-scheme read with `scheme` and can announce changes.
class PortalBus {
 public:
  // Starts a daemon and reads its address and then its process number from the two lines it
  // prints. With --fork the daemon outlives pclose, so the caller has to kill pid. When the lines
  // are missing, the result is none and pid keeps its old value.
  static std::optional<std::string> daemon_address(pid_t& pid) {
    FILE* out = popen(
        "dbus-daemon --session --fork --address=unix:tmpdir=/tmp --print-address=1 --print-pid=1 "
        "2>/dev/null",
        "r");
    if (!out) return std::nullopt;
    char line[512];
    std::string address, pid_text;
    if (fgets(line, sizeof line, out)) address = line;
    if (fgets(line, sizeof line, out)) pid_text = line;
    pclose(out);
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
    if (address.empty() || pid_text.empty()) return std::nullopt;
    // stol stops at the newline, so only the address needed trimming.
    pid = pid_t(std::stol(pid_text));
    return address;
  }

  explicit PortalBus(std::string address) : address_(std::move(address)) {
    // Comes before the connection is opened, because two threads use it: the test sends through
    // announce while serve reads.
    dbus_threads_init_default();
    DBusError error;
    dbus_error_init(&error);
    // A private connection belongs to this object alone, so the destructor may close it; libdbus
    // does not allow that for a shared one.
    conn_ = dbus_connection_open_private(address_.c_str(), &error);
    if (conn_ && dbus_bus_register(conn_, &error))
      dbus_bus_request_name(conn_, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
    dbus_error_free(&error);
    if (conn_) service_ = std::thread([this] { serve(); });
  }
  ~PortalBus() {
    // The thread uses conn_, so it is joined before the connection is closed.
    stop_ = true;
    if (service_.joinable()) service_.join();
    if (conn_) {
      dbus_connection_close(conn_);
      dbus_connection_unref(conn_);
    }
  }
  bool ready() const { return conn_ != nullptr; }
  std::atomic<uint32_t> scheme{1};
  std::atomic<int> reads{0};

  void announce(const char* ns, const char* key, uint32_t value) {
    DBusMessage* signal = dbus_message_new_signal("/org/freedesktop/portal/desktop",
                                                  "org.freedesktop.portal.Settings", "SettingChanged");
    DBusMessageIter iter, variant;
    dbus_message_iter_init_append(signal, &iter);
    // libdbus wants the address of the value, which for a string is the address of the char
    // pointer.
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &ns);
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "u", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &value);
    dbus_message_iter_close_container(&iter, &variant);
    // Queued only: the serving thread writes it out with its next read and
    // write. Flushing here waits for the connection's I/O, which that
    // thread holds almost all the time, and could wait for ever.
    dbus_connection_send(conn_, signal, nullptr);
    dbus_message_unref(signal);
  }

 private:
  void serve() {
    // The 50 ms limit lets the loop look at stop_ even on a silent bus, and a false result means
    // the connection is gone. One read can bring in several messages, so the inner loop empties
    // the queue.
    while (!stop_ && dbus_connection_read_write(conn_, 50)) {
      while (DBusMessage* message = dbus_connection_pop_message(conn_)) {
        if (dbus_message_is_method_call(message, "org.freedesktop.portal.Settings", "Read")) {
          // The older portals' answer: the value inside two variants.
          DBusMessage* reply = dbus_message_new_method_return(message);
          DBusMessageIter iter, outer, inner;
          uint32_t value = scheme;
          dbus_message_iter_init_append(reply, &iter);
          dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "v", &outer);
          dbus_message_iter_open_container(&outer, DBUS_TYPE_VARIANT, "u", &inner);
          dbus_message_iter_append_basic(&inner, DBUS_TYPE_UINT32, &value);
          dbus_message_iter_close_container(&outer, &inner);
          dbus_message_iter_close_container(&iter, &outer);
          dbus_connection_send(conn_, reply, nullptr);
          dbus_message_unref(reply);
          ++reads;
        }
        dbus_message_unref(message);
      }
    }
  }

  std::string address_;
  DBusConnection* conn_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread service_;
};

template <typename Pred>
bool eventually(Pred done) {
  for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  // One last look, for a condition that came true during the final sleep.
  return done();
}

TEST(ColorScheme, FollowsThePortalAndIgnoresOtherSettings) {
  pid_t daemon = -1;
  std::optional<std::string> address = PortalBus::daemon_address(daemon);
  if (!address) GTEST_SKIP() << "dbus-daemon is not installed";
  {
    PortalBus portal(*address);
    ASSERT_TRUE(portal.ready());
    // Declared before the watch, so that it outlives the callback that refers to it.
    std::atomic<int> changes{0};
    auto watch = ColorSchemeWatch::start([&] { ++changes; }, *address);
    ASSERT_TRUE(eventually([&] { return watch->dark() == std::optional<bool>(true); }));
    EXPECT_EQ(portal.reads, 1);

    // The portal would still answer a read with 1, so the light value can only come from the
    // signal itself.
    portal.announce("org.freedesktop.appearance", "color-scheme", 2);
    ASSERT_TRUE(eventually([&] { return watch->dark() == std::optional<bool>(false); }));
    // Another setting of the same namespace changes nothing; no preference is unknown.
    portal.announce("org.freedesktop.appearance", "accent-color", 1);
    portal.announce("org.freedesktop.appearance", "color-scheme", 0);
    ASSERT_TRUE(eventually([&] { return !watch->dark().has_value(); }));
    // Had accent-color been taken for the scheme, its 1 would have turned light back to dark and
    // made the count 4.
    EXPECT_EQ(changes, 3);  // dark, light, unknown
  }
  kill(daemon, SIGTERM);
}

TEST(ColorScheme, WithoutABusTheSchemeStaysUnknown) {
  std::atomic<int> changes{0};
  auto watch = ColorSchemeWatch::start([&] { ++changes; }, "unix:path=/nonexistent/varnell-no-bus");
  // There is no event to wait for when nothing should happen, so the watch gets a fixed time in
  // which a wrong report could show.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(watch->dark().has_value());
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace desktop
