/*
 * Opens the app's loopback listener and publishes its port and token in discovery files that
 * clients of the same user read. Binding writes the same text twice, to a file named by the port
 * and to control.json, which stands for the newest window. DiscoveryFile removes or hands on these
 * files at the end, while DiscoveryRemovals holds the guards for an end by signal. When a file is
 * found exposed, renew_exposed_token writes a new token, and the guards are then set for the new
 * text. Renewal and removal touch control.json only while it still names this process and port.
 */
#include "control/endpoint.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "control/window_files.h"
#include "core/ascii.h"
#include "platform/log.h"

namespace control {
namespace {

std::string system_error_text(int err) { return std::strerror(err); }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Binds and listens on 127.0.0.1:port; the errno of the failing step on failure.
int listen_on_loopback(uint16_t port, Socket& out) {
  // Each early return reads errno before this object's destructor closes the descriptor, so close
  // cannot change the reported error. `out` is set only on success.
  Socket sock(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!sock) return errno;
  // A restart gets the default port back while the old connections linger in TIME_WAIT.
  int one = 1;
  ::setsockopt(sock.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(sock.fd(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return errno;
  if (::listen(sock.fd(), 128) != 0) return errno;
  out = std::move(sock);
  return 0;
}

// Creates each missing folder of the path with mode 0700.
int make_private_folders(const std::string& path) {
  // Starts at 1 to skip the leading slash: "/a/b" makes "/a" and then "/a/b". A folder that
  // already exists keeps its mode.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string prefix = path.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

// Writes the discovery file beside its final name and renames it into place,
// never through a link and never readable by other users.
int write_discovery_file(const std::string& folder, std::string_view content, uint32_t pid,
                         const std::string& name) {
  if (int err = make_private_folders(folder)) return err;
  // Later steps work relative to this descriptor, so they stay in the folder that was checked even
  // if the path is replaced meanwhile.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return errno;
  struct stat st {};
  int err = 0;
  // A folder of another user is refused; an own folder open to group or others is first narrowed
  // to 0700.
  if (::fstat(dir, &st) != 0) {
    err = errno;
  } else if (st.st_uid != ::geteuid()) {
    err = EPERM;
  } else if ((st.st_mode & 077) != 0 && ::fchmod(dir, 0700) != 0) {
    err = errno;
  }
  // The pid in the name keeps two processes that write the same file at once from sharing a
  // temporary one.
  std::string tmp = fmt::format("{}.{}.tmp", name, pid);
  int fd = -1;
  if (err == 0) {
    // O_EXCL makes sure that the file is new, so mode 0600 applies; opening an existing file would
    // keep whatever mode it had.
    fd = ::openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
      // Left by an earlier process that had our pid.
      ::unlinkat(dir, tmp.c_str(), 0);
      fd = ::openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0) err = errno;
  }
  if (fd >= 0) {
    std::string_view rest = content;
    // write may take only part of the text, so the loop goes on with the rest.
    while (!rest.empty() && err == 0) {
      ssize_t n = ::write(fd, rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0)
        err = errno;
      else
        rest.remove_prefix(static_cast<size_t>(n));
    }
    // A late write error can show up at close, so it too stops the rename. Readers therefore see
    // the old text or the whole new one, never a part.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::renameat(dir, tmp.c_str(), dir, name.c_str()) != 0) err = errno;
    if (err != 0) ::unlinkat(dir, tmp.c_str(), 0);
  }
  ::close(dir);
  return err;
}

// The values are not escaped, so the app name must hold no quote or backslash. The find_json
// functions below read this text back.
std::string discovery_content(const DiscoveryConfig& config, uint16_t port, uint32_t pid,
                              std::string_view token) {
  return fmt::format("{{\"v\":1,\"app\":\"{}\",\"port\":{},\"pid\":{},\"token\":\"{}\"}}\n", config.app, port,
                     pid, token);
}

// Any failure to open gives an empty text, which `names` matches to no window. Reading stops at
// about 4 KiB, far more than a discovery line needs.
std::string read_small_file(const std::string& path) {
  std::string text;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return text;
  char buf[512];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < 4096;)
    text.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return text;
}

// A missing number is an empty optional and equals nothing, so damaged text never counts as ours.
bool names(std::string_view text, uint32_t pid, uint16_t port) {
  return find_json_number(text, "pid") == pid && find_json_number(text, "port") == port;
}

}  // namespace

bool discovery_file_is_private(const std::string& path) {
  struct stat st {};
  // A missing file exposes nothing and counts as private; any other failure counts as exposed.
  // lstat looks at a link itself, not at its target.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return is_private_file(st);
}

std::optional<TokenRenewal> renew_exposed_token(const DiscoveryConfig& config, const std::string& folder,
                                                uint16_t port) {
  // The token stands in this window's own file, and in control.json while
  // that names this window.
  const uint32_t pid = static_cast<uint32_t>(::getpid());
  const std::string own = window_file_name(port);
  const std::string newest = folder + "/" + kNewestWindowFile;
  // Read before anything is written: if control.json names another window, it is left alone and
  // its mode does not matter here.
  const bool newest_is_ours = names(read_small_file(newest), pid, port);
  if (discovery_file_is_private(folder + "/" + own) && (!newest_is_ours || discovery_file_is_private(newest)))
    return std::nullopt;
  TokenRenewal renewal{make_control_token(), {}, std::nullopt};
  renewal.content = discovery_content(config, port, pid, renewal.token);
  const std::string& content = renewal.content;
  // Both files get the same text, so a client finds the same token whichever it reads.
  int err = write_discovery_file(folder, content, pid, own);
  if (err == 0 && newest_is_ours) err = write_discovery_file(folder, content, pid, kNewestWindowFile);
  // A failed write only adds a warning; the new token is still returned, and the exposed one is
  // given up all the same.
  if (err != 0) renewal.warning = fmt::format("{}: {}", folder, system_error_text(err));
  return renewal;
}

std::function<std::optional<std::string>()> exposed_token_check(const DiscoveryConfig& config,
                                                                const ControlEndpoint& endpoint) {
  // Without a discovery file the result is an empty function, which callers must test for before
  // calling. Otherwise a call gives nothing while the token stands, or the new token to use from
  // then on.
  if (!endpoint.discovery) return nullptr;
  std::string folder = std::filesystem::path(endpoint.discovery->path()).parent_path().string();
  return [config, folder = std::move(folder), port = endpoint.port,
          removals = endpoint.discovery->removals()]() -> std::optional<std::string> {
    // A signal between the new line's write and its guard would leave the file behind.
    platform::CleanupSignalsHeld held;
    std::optional<TokenRenewal> renewal = renew_exposed_token(config, folder, port);
    if (!renewal) return std::nullopt;
    if (removals) removals->rearm(renewal->content);
    if (renewal->warning)
      platform::log_record("tessary::control_server", platform::LogLevel::error,
                           "control channel: no new token file: {}", *renewal->warning);
    return std::move(renewal->token);
  };
}

Socket& Socket::operator=(Socket&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

Socket::~Socket() {
  if (fd_ >= 0) ::close(fd_);
}

DiscoveryRemovals::DiscoveryRemovals(std::string path, std::string own_path, std::string_view content)
    : path_(std::move(path)), own_path_(std::move(own_path)) {
  rearm(content);
}

// Both guards are built before either is swapped in, so if building one throws, the old pair stays
// whole. The mutex keeps rearm and disarm from crossing.
void DiscoveryRemovals::rearm(std::string_view content) {
  std::lock_guard lock(mutex_);
  // The new guards stand before the old ones go: no moment is unguarded.
  auto on_signal = std::make_unique<platform::RemovalOnSignal>(path_, content);
  auto own_on_signal = std::make_unique<platform::RemovalOnSignal>(own_path_, content);
  on_signal_ = std::move(on_signal);
  own_on_signal_ = std::move(own_on_signal);
}

void DiscoveryRemovals::disarm() {
  std::lock_guard lock(mutex_);
  on_signal_.reset();
  own_on_signal_.reset();
}

// own_path_ and removals_ are built from path_, so path_ must stay declared before them. Empty
// content means no signal guards.
DiscoveryFile::DiscoveryFile(std::string path, uint32_t pid, uint16_t port, std::string_view content)
    : path_(std::move(path)),
      own_path_(std::filesystem::path(path_).replace_filename(window_file_name(port)).string()),
      pid_(pid),
      port_(port),
      removals_(content.empty() ? nullptr : std::make_shared<DiscoveryRemovals>(path_, own_path_, content)) {}

DiscoveryFile::DiscoveryFile(DiscoveryFile&& other) noexcept
    : path_(std::move(other.path_)),
      own_path_(std::move(other.own_path_)),
      pid_(other.pid_),
      port_(other.port_),
      removals_(std::move(other.removals_)) {
  // A moved-from string need not be empty, and the destructor takes an empty path_ as the sign to
  // leave the files alone.
  other.path_.clear();
  other.own_path_.clear();
}

// This window's own file goes. control.json, while it still names this
// window, passes to the newest window still running, or goes when none is.
DiscoveryFile::~DiscoveryFile() {
  // The guards go first, since control.json may be about to carry another window's text.
  if (removals_) removals_->disarm();
  if (path_.empty()) return;
  // The text is compared because another process may have taken the port and rewritten the file;
  // if it names pid 200 and ours is 100, it stays.
  if (names(read_small_file(own_path_), pid_, port_)) ::unlink(own_path_.c_str());
  if (!names(read_small_file(path_), pid_, port_)) return;
  const std::string folder = std::filesystem::path(path_).parent_path().string();
  // This window's own file is already gone, so it is not handed on as a successor. The other
  // window's text is copied unchanged; our pid only names the temporary file.
  for (const TrustedWindowFile& next : trusted_window_files(folder))
    if (write_discovery_file(folder, next.text, pid_, kNewestWindowFile) == 0) return;
  ::unlink(path_.c_str());
}

std::string make_control_token() {
  unsigned char bytes[32];
  size_t got = 0;
  // getrandom may be interrupted or return fewer bytes than asked, so the loop fills the rest.
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) std::abort();  // no randomness means no safe channel at all
    got += static_cast<size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(64);
  // Each byte gives two hex digits, high half first: 0xA7 becomes "a7", and 32 bytes make the 64
  // characters that the client expects.
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

// Blank text and "auto" in any letter case mean automatic choice, and "+8080" means port 8080.
// Everything else, 0 included, gives the default-made setting.
ControlPortSetting parse_control_arg(std::string_view text) {
  text = core::trim_ascii(text);
  if (text.empty()) return {ControlPortSetting::Auto};
  if (text.size() == 4) {
    bool is_auto = true;
    // Setting bit 0x20 turns an upper-case ASCII letter into its lower-case form: 'A' is 0x41 and
    // becomes 0x61.
    for (size_t i = 0; i < 4; ++i) is_auto &= (text[i] | 0x20) == "auto"[i];
    if (is_auto) return {ControlPortSetting::Auto};
  }
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return {};
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return {};
    value = value * 10 + static_cast<uint32_t>(c - '0');
    // Checked after each digit, so the value never passes 655359 and cannot overflow, however long
    // the text is.
    if (value > 65535) return {};
  }
  if (value == 0) return {};
  return {ControlPortSetting::Port, static_cast<uint16_t>(value)};
}

std::optional<std::string> control_dir(const DiscoveryConfig& config) {
  // An empty variable counts as unset; used as a base it would put the folder directly under the
  // root.
  auto non_empty = [](const char* name) -> const char* {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? v : nullptr;
  };
  std::string base;
  if (const char* appdata = non_empty("APPDATA")) {
    base = appdata;
  } else if (const char* runtime = non_empty("XDG_RUNTIME_DIR")) {
    base = runtime;
  } else {
    base = fmt::format("/run/user/{}", ::getuid());
  }
  return base + "/Ombrath/" + config.name;
}

// A requested port must be free or the call fails, while a busy default port gives way to one the
// system picks. Trouble with the discovery files does not fail the call: the endpoint comes back
// with a warning and no discovery file.
core::Result<ControlEndpoint> bind_control_listener(const DiscoveryConfig& config,
                                                    std::optional<uint16_t> requested,
                                                    const std::optional<std::string>& folder) {
  ControlEndpoint endpoint;
  if (requested) {
    if (int err = listen_on_loopback(*requested, endpoint.listener))
      return core::fail(
          fmt::format("port {} is not available ({}); choose another port or use `--control auto`",
                      *requested, system_error_text(err)));
    endpoint.binding = ControlBinding::Requested;
  } else if (int err = listen_on_loopback(config.default_port, endpoint.listener)) {
    // Only errors about this particular port lead to the fallback; others, such as running out of
    // descriptors, would hit the next port as well.
    if (err != EADDRINUSE && err != EADDRNOTAVAIL && err != EACCES) return core::fail(system_error_text(err));
    if (int again = listen_on_loopback(0, endpoint.listener)) return core::fail(system_error_text(again));
    endpoint.binding = ControlBinding::Fallback;
  } else {
    endpoint.binding = ControlBinding::Default;
  }
  // With port 0 the real number is known only after binding, so it is read back from the socket in
  // every case.
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (::getsockname(endpoint.listener.fd(), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return core::fail(system_error_text(errno));
  endpoint.port = ntohs(addr.sin_port);
  endpoint.token = make_control_token();
  if (!folder) return endpoint;

  uint32_t pid = static_cast<uint32_t>(::getpid());
  std::string content = discovery_content(config, endpoint.port, pid, endpoint.token);
  // A signal between the write and the guard would leave the file behind.
  platform::CleanupSignalsHeld held;
  // The window's own file comes first, so control.json is replaced only once that one is in place.
  int err = write_discovery_file(*folder, content, pid, window_file_name(endpoint.port));
  if (err == 0) err = write_discovery_file(*folder, content, pid, kNewestWindowFile);
  if (err != 0) {
    ::unlink((*folder + "/" + window_file_name(endpoint.port)).c_str());
    // No DiscoveryFile exists on this path to remove the own file later, which is why it is
    // unlinked here.
    endpoint.warning = fmt::format("{}: {}", *folder, system_error_text(err));
  } else {
    endpoint.discovery.emplace(*folder + "/control.json", pid, endpoint.port, content);
  }
  return endpoint;
}

core::Result<ControlEndpoint> open_control_endpoint(const DiscoveryConfig& config,
                                                    std::optional<uint16_t> requested) {
  return bind_control_listener(config, requested, control_dir(config));
}

std::string describe_binding(const ControlEndpoint& endpoint, const DiscoveryConfig& config) {
  switch (endpoint.binding) {
    case ControlBinding::Requested:
      return fmt::format("control channel on 127.0.0.1:{} (requested)", endpoint.port);
    case ControlBinding::Default:
      return fmt::format("control channel on 127.0.0.1:{} ({} default)", endpoint.port, config.name);
    case ControlBinding::Fallback:
      break;
  }
  return fmt::format(
      "control channel on 127.0.0.1:{} ({} default {} was busy; clients find it with `--connect auto`)",
      endpoint.port, config.name, config.default_port);
}

namespace {
// The position right after `"key"`, white space and a colon, or npos.
size_t value_start(std::string_view text, std::string_view key) {
  // The quotes are part of the search, so "port" does not match inside "export". Only the first
  // match counts, and nesting is ignored. In {"port": 80} the key starts at 1, the colon is at 7
  // and the result is 9. The result can equal the text's length, so callers check it before
  // reading.
  std::string needle = fmt::format("\"{}\"", key);
  size_t at = text.find(needle);
  if (at == std::string_view::npos) return at;
  size_t i = at + needle.size();
  while (i < text.size() && is_space(text[i])) ++i;
  if (i >= text.size() || text[i] != ':') return std::string_view::npos;
  ++i;
  while (i < text.size() && is_space(text[i])) ++i;
  return i;
}
}  // namespace

std::optional<uint64_t> find_json_number(std::string_view text, std::string_view key) {
  size_t i = value_start(text, key);
  if (i == std::string_view::npos) return std::nullopt;
  size_t digits = 0;
  uint64_t value = 0;
  while (i + digits < text.size() && text[i + digits] >= '0' && text[i + digits] <= '9') {
    value = value * 10 + static_cast<uint64_t>(text[i + digits] - '0');
    // Ten digits always fit in 64 bits; an eleventh rejects the number rather than cutting it
    // short. Whatever follows the digits is ignored, so 80.5 reads as 80.
    if (++digits > 10) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

std::optional<std::string> find_json_string(std::string_view text, std::string_view key) {
  size_t i = value_start(text, key);
  if (i == std::string_view::npos || i >= text.size() || text[i] != '"') return std::nullopt;
  // Ends at the next quote and knows no escapes, which is enough for a hex token.
  size_t end = text.find('"', i + 1);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(text.substr(i + 1, end - i - 1));
}

bool constant_time_equals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  volatile unsigned char diff = 0;
  // The loop looks at every byte even after a difference, so its time does not show where the
  // texts part; volatile keeps the compiler from cutting it short. Only a difference in length
  // returns early.
  for (size_t i = 0; i < a.size(); ++i)
    diff = diff | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
  return diff == 0;
}

}  // namespace control
