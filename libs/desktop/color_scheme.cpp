/*
 * Follows the desktop's colour scheme on a background thread and publishes it through one atomic
 * byte. ColorSchemeWatch::start creates the shared state and the thread; the thread opens its own
 * bus connection, subscribes to changes, reads the current setting and then blocks on incoming
 * messages. Each value goes through Shared::store, which calls back when the preference differs,
 * while dark() reads the byte from whichever thread asks. Without a bus the thread ends and the
 * state stays unknown.
 */
#include "desktop/color_scheme.h"

#include <dbus/dbus.h>

#include <atomic>
#include <system_error>
#include <thread>

#include "platform/log.h"

namespace desktop {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
// Milliseconds; bounds how long the watch thread waits for a portal that does not answer the first
// read.
constexpr int kReplyTimeoutMs = 2000;

// 0 unknown, 1 dark, 2 light.
constexpr uint8_t kUnknown = 0, kDark = 1, kLight = 2;

// Older portals wrap the setting in a second variant: look through any
// number of them for the number.
std::optional<uint32_t> uint32_in(DBusMessageIter* iter) {
  // Four levels are examined, so the number is found inside up to three variants; deeper nesting
  // or another type gives none.
  for (int depth = 0; depth < 4; ++depth) {
    int type = dbus_message_iter_get_arg_type(iter);
    if (type == DBUS_TYPE_UINT32) {
      dbus_uint32_t value = 0;
      dbus_message_iter_get_basic(iter, &value);
      return value;
    }
    if (type != DBUS_TYPE_VARIANT) return std::nullopt;
    DBusMessageIter inner;
    dbus_message_iter_recurse(iter, &inner);
    *iter = inner;
  }
  return std::nullopt;
}

bool read_string(DBusMessageIter* iter, std::string& out) {
  // The type is tested first because get_basic writes whatever the argument holds into the
  // pointer. The text belongs to the message, so it is copied out.
  if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_STRING) return false;
  const char* text = nullptr;
  dbus_message_iter_get_basic(iter, &text);
  out = text ? text : "";
  return true;
}

}  // namespace

// Owned jointly by the watch and its thread. The callback is set before the thread starts and not
// changed afterwards, so just the scheme needs to be atomic.
struct ColorSchemeWatch::Shared {
  std::atomic<uint8_t> scheme{kUnknown};
  std::function<void()> changed;

  void store(std::optional<uint32_t> value) {
    std::optional<bool> dark = value ? dark_from_color_scheme(*value) : std::nullopt;
    uint8_t next = !dark ? kUnknown : *dark ? kDark : kLight;
    // The new value is stored before the callback, so dark() called from it sees the change.
    // Starting from unknown, a first reading of dark calls back; a reading of no preference does
    // not.
    if (scheme.exchange(next) != next && changed) changed();
  }
};

namespace {

// Opens a private connection, so closing it leaves other libdbus users in the process alone. The
// caller owns the result and must close and then unref it.
DBusConnection* open_bus(const std::optional<std::string>& address) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = nullptr;
  if (address) {
    bus = dbus_connection_open_private(address->c_str(), &error);
    // A connection opened by address is not yet known to the bus and has to register;
    // dbus_bus_get_private does that itself.
    if (bus && !dbus_bus_register(bus, &error)) {
      dbus_connection_close(bus);
      dbus_connection_unref(bus);
      bus = nullptr;
    }
  } else {
    bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  }
  if (!bus) {
    platform::log_record("tessary::desktop", platform::LogLevel::debug,
                         "no session bus for the colour scheme: {}",
                         error.message ? error.message : "unknown error");
    dbus_error_free(&error);
    return nullptr;
  }
  // libdbus ends the process by default when a bus connection drops; here a lost bus should just
  // end the watch.
  dbus_connection_set_exit_on_disconnect(bus, false);
  return bus;
}

// Blocks for the reply. A bus error, a timeout or an unexpected reply type all come back as none,
// which is stored as unknown.
std::optional<uint32_t> read_setting(DBusConnection* bus) {
  DBusMessage* call = dbus_message_new_method_call(kPortalName, kPortalPath, kSettings, "Read");
  if (!call) return std::nullopt;
  const char* ns = kNamespace;
  const char* key = kKey;
  dbus_message_append_args(call, DBUS_TYPE_STRING, &ns, DBUS_TYPE_STRING, &key, DBUS_TYPE_INVALID);
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kReplyTimeoutMs, &error);
  dbus_message_unref(call);
  std::optional<uint32_t> value;
  if (reply) {
    DBusMessageIter iter;
    if (dbus_message_iter_init(reply, &iter)) value = uint32_in(&iter);
    dbus_message_unref(reply);
  }
  dbus_error_free(&error);
  return value;
}

// The new value when `message` is the portal's change of the colour scheme.
std::optional<std::optional<uint32_t>> changed_setting(DBusMessage* message) {
  // The outer optional says whether the message concerns this setting, the inner one whether its
  // value was readable. An unreadable new value therefore resets the state to unknown, while an
  // unrelated signal leaves it alone.
  if (!dbus_message_is_signal(message, kSettings, "SettingChanged")) return std::nullopt;
  DBusMessageIter iter;
  std::string ns, key;
  if (!dbus_message_iter_init(message, &iter) || !read_string(&iter, ns) || !dbus_message_iter_next(&iter) ||
      !read_string(&iter, key) || !dbus_message_iter_next(&iter))
    return std::nullopt;
  if (ns != kNamespace || key != kKey) return std::nullopt;
  return uint32_in(&iter);
}

void watch_bus(const std::shared_ptr<ColorSchemeWatch::Shared>& shared,
               const std::optional<std::string>& address) {
  dbus_threads_init_default();
  DBusConnection* bus = open_bus(address);
  if (!bus) return;
  // Subscribed before the first read, so a change in between is not missed.
  std::string rule = std::string("type='signal',interface='") + kSettings +
                     "',member='SettingChanged',path='" + kPortalPath + "'";
  dbus_bus_add_match(bus, rule.c_str(), nullptr);
  shared->store(read_setting(bus));
  // Waits without a time limit and returns false once the connection is lost, which ends the
  // thread with the last stored value still in place.
  while (dbus_connection_read_write(bus, -1)) {
    // One read can bring in several messages, so the queue is drained before waiting again.
    while (DBusMessage* message = dbus_connection_pop_message(bus)) {
      if (auto value = changed_setting(message)) shared->store(*value);
      dbus_message_unref(message);
    }
  }
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
}

}  // namespace

std::optional<bool> dark_from_color_scheme(uint32_t value) {
  if (value == 1) return true;
  if (value == 2) return false;
  return std::nullopt;
}

std::shared_ptr<ColorSchemeWatch> ColorSchemeWatch::start(std::function<void()> changed,
                                                          std::optional<std::string> bus_address) {
  auto watch = std::make_shared<ColorSchemeWatch>();
  watch->shared_ = std::make_shared<Shared>();
  watch->shared_->changed = std::move(changed);
  try {
    // The thread holds the shared state but not the watch, and dropping the watch does not stop
    // it. The callback can thus run later, so whatever it captures must still be valid then.
    std::thread([shared = watch->shared_, address = std::move(bus_address)] {
      platform::set_current_thread_name("tessary-color-scheme");
      watch_bus(shared, address);
    }).detach();
  } catch (const std::system_error&) {
    // No thread: the preference stays unknown and the chosen theme applies.
  }
  return watch;
}

std::optional<bool> ColorSchemeWatch::dark() const {
  // A watch not made by start has no shared state and reads as unknown. The value is loaded once,
  // so both tests below see the same one.
  uint8_t scheme = shared_ ? shared_->scheme.load() : kUnknown;
  if (scheme == kUnknown) return std::nullopt;
  return scheme == kDark;
}

}  // namespace desktop
