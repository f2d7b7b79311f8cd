#pragma once

// The discovery folder holds control.json, naming the newest window of this
// user, and one control-<port>.json per running window, so that every window
// stays reachable by its own port and control.json can pass to another
// window when the one it names closes.

#include <sys/stat.h>

#include <cstdint>
#include <ctime>

#include <optional>
#include <string>
#include <vector>

namespace control {

inline constexpr const char* kNewestWindowFile = "control.json";

std::string window_file_name(uint16_t port);

// A discovery file that can be trusted: a regular file owned by this user
// with mode 0600, in a folder of mode 0700, naming a live process of this
// user; its text and when it was written.
struct TrustedWindowFile {
  std::string name;
  std::string text;
  timespec written{};
};
std::optional<TrustedWindowFile> read_trusted_window_file(const std::string& folder, const std::string& name);

// Whether the file is a regular file of this user that nobody else may read or write: the one
// rule the window that writes a token file and the client that reads one both apply, so that
// a file one of them trusts is never a file the other renews or refuses.
bool is_private_file(const struct stat& info);

// Whether the file is there but others could have written or read it (or the folder is not
// private): a sign of tampering, after which no file of the folder is trusted.
bool window_file_exposed(const std::string& folder, const std::string& name);

// The trusted control-<port>.json files of the folder, the newest first.
std::vector<TrustedWindowFile> trusted_window_files(const std::string& folder);

// Whether the pid names a running process of this user.
bool pid_of_this_user(uint64_t pid);

}  // namespace control
