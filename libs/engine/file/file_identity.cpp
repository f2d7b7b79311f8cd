#include "engine/file/file_identity.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/file/file_format.h"
#include "engine/file/save_stages.h"

namespace engine {

namespace {

constexpr size_t kReadChunk = size_t(1) << 20;

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileIdentity content_identity(std::string_view bytes) {
  FileIdentity identity;
  identity.size = bytes.size();
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), identity.digest.data(), &length, EVP_sha256(), nullptr);
  return identity;
}

std::optional<FileIdentity> file_identity(std::string_view path) {
  note_disk_look(path);
  const Descriptor file(::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  FileIdentity identity;
  std::vector<char> chunk(kReadChunk);
  while (true) {
    const ssize_t n = ::read(file.get(), chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    EVP_DigestUpdate(context.get(), chunk.data(), size_t(n));
    identity.size += uint64_t(n);
  }
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), identity.digest.data(), &length) != 1) return std::nullopt;
  return identity;
}

bool changed_since(std::string_view path, const std::optional<FileIdentity>& known) {
  if (!known) return false;
  note_disk_look(path);
  struct stat info {};
  if (::stat(std::string(path).c_str(), &info) != 0) return errno != ENOENT;
  // Another size is another content, known without reading it.
  if (uint64_t(info.st_size) != known->size) return true;
  const std::optional<FileIdentity> now = file_identity(path);
  return !now || *now != *known;
}

bool names_same_file(const std::filesystem::path& known, std::string_view target) {
  if (known == std::filesystem::path(target)) return true;
  note_disk_look(target);
  std::error_code ec;
  const std::filesystem::path a = std::filesystem::weakly_canonical(known, ec);
  if (ec) return false;
  const std::filesystem::path b = std::filesystem::weakly_canonical(std::filesystem::path(target), ec);
  return !ec && a == b;
}

bool spells_same_file(const std::filesystem::path& known, std::string_view target) {
  std::error_code ec;
  const std::filesystem::path a = std::filesystem::absolute(known, ec).lexically_normal();
  if (ec) return false;
  const std::filesystem::path b =
      std::filesystem::absolute(std::filesystem::path(target), ec).lexically_normal();
  return !ec && a == b;
}

EngineError changed_on_disk_error(std::string_view path, std::string_view advice) {
  return output_occupied_error(
      fmt::format("{} has been changed by another program since you opened it; it was not replaced ({})",
                  std::string(last_path_component(path)), advice));
}

}  // namespace engine
