#include "engine/file/file_identity.h"

#include <sys/stat.h>

#include <string>

namespace engine {

std::optional<FileIdentity> file_identity(std::string_view path) {
  struct stat st{};
  if (::stat(std::string(path).c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
                      int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + int64_t(st.st_mtim.tv_nsec)};
}

bool changed_since(std::string_view path, const std::optional<FileIdentity>& known) {
  if (!known) return false;
  const std::optional<FileIdentity> now = file_identity(path);
  return now && *now != *known;
}

}  // namespace engine
