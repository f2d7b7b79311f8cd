#pragma once

// The listening side of the local control channel: a TCP listener on
// 127.0.0.1 and the discovery file "control.json" that tells clients its port,
// the owning process and the per-run token that every request must carry.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "platform/removal_on_signal.h"

namespace control {

struct DiscoveryConfig {
  std::string app = "varnell";
  std::string name = "Varnell";
  uint16_t default_port = 31002;
};

struct ControlPortSetting {
  enum Kind { Auto, Port, Invalid } kind = Invalid;
  uint16_t port = 0;
  bool operator==(const ControlPortSetting&) const = default;
};

enum class ControlBinding { Requested, Default, Fallback };

// The 256-bit token of this run, as 64 lower-case hex digits.
std::string make_control_token();

// Owns a socket descriptor and closes it.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(other.release()) {}
  Socket& operator=(Socket&& other) noexcept;
  ~Socket();
  int fd() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The right and duty to remove this window's discovery files: released, it
// deletes its own control-<port>.json, and control.json only while that still
// names this pid and port, handing control.json on to the newest other
// window still running. A signal that ends the process removes both files,
// while they still hold what was written.
// The removal on a signal of a window's discovery files, armed again with
// the new content when a token renewal rewrites them; safe from any thread.
class DiscoveryRemovals {
 public:
  DiscoveryRemovals(std::string path, std::string own_path, std::string_view content);
  void rearm(std::string_view content);
  void disarm();

 private:
  std::mutex mutex_;
  std::string path_;
  std::string own_path_;
  std::unique_ptr<platform::RemovalOnSignal> on_signal_;
  std::unique_ptr<platform::RemovalOnSignal> own_on_signal_;
};

class DiscoveryFile {
 public:
  // `content`: what was written, for the removal on a signal (none without).
  DiscoveryFile(std::string path, uint32_t pid, uint16_t port, std::string_view content = {});
  DiscoveryFile(DiscoveryFile&& other) noexcept;
  DiscoveryFile& operator=(DiscoveryFile&&) = delete;
  ~DiscoveryFile();
  const std::string& path() const { return path_; }
  uint32_t pid() const { return pid_; }
  uint16_t port() const { return port_; }
  // Null when written without content.
  const std::shared_ptr<DiscoveryRemovals>& removals() const { return removals_; }

 private:
  std::string path_;
  std::string own_path_;  // control-<port>.json beside it
  uint32_t pid_;
  uint16_t port_;
  std::shared_ptr<DiscoveryRemovals> removals_;
};

struct ControlEndpoint {
  std::optional<std::string> warning;  // why no discovery file was written
  std::optional<DiscoveryFile> discovery;
  Socket listener;
  uint16_t port = 0;
  ControlBinding binding = ControlBinding::Default;
  std::string token;
};

// Whether the discovery file is still one only this user may read: a
// regular file of ours that nobody else may read or write. A missing file
// tells nobody anything.
bool discovery_file_is_private(const std::string& path);

struct TokenRenewal {
  std::string token;
  std::string content;  // the files' new line
  std::optional<std::string> warning;  // why the new file could not be written
};
// When `folder`'s discovery file is no longer private (a restored backup or
// a wrong umask leaves it readable), anyone may have read its token: a fresh
// token is written to a new private file in its place and returned. None
// while the file is private.
std::optional<TokenRenewal> renew_exposed_token(const DiscoveryConfig& config, const std::string& folder,
                                                uint16_t port);
// The server's check of the endpoint's discovery file (see
// ControlServerOptions::exposed_token_replacement): renew_exposed_token,
// logging a new file that could not be written. Null without a file.
std::function<std::optional<std::string>()> exposed_token_check(const DiscoveryConfig& config,
                                                                const ControlEndpoint& endpoint);

ControlPortSetting parse_control_arg(std::string_view text);

// $APPDATA/Ombrath/<name> when APPDATA is set, else
// $XDG_RUNTIME_DIR/Ombrath/<name>, else /run/user/<uid>/Ombrath/<name>.
std::optional<std::string> control_dir(const DiscoveryConfig& config);

core::Result<ControlEndpoint> open_control_endpoint(const DiscoveryConfig& config,
                                                    std::optional<uint16_t> requested);
core::Result<ControlEndpoint> bind_control_listener(const DiscoveryConfig& config,
                                                    std::optional<uint16_t> requested,
                                                    const std::optional<std::string>& folder);

std::string describe_binding(const ControlEndpoint& endpoint, const DiscoveryConfig& config);

// The number stored under a key ("pid") in a small JSON text: the first
// occurrence of the quoted key, a colon, then 1 to 10 digits.
std::optional<uint64_t> find_json_number(std::string_view text, std::string_view key);
// The string stored under a key, without unescaping (the token holds none).
std::optional<std::string> find_json_string(std::string_view text, std::string_view key);

// Compares two texts in time that depends only on their lengths.
bool constant_time_equals(std::string_view a, std::string_view b);

}  // namespace control
