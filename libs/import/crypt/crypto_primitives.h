#pragma once

// The digests, key derivation and AES modes of package decryption, over the
// platform's libcrypto. Secret bytes are held in SecretBytes, wiped when
// they go.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "import/crypt/decrypt_error.h"

namespace imports {

enum class HashAlgorithm : uint8_t { Sha1 = 0, Sha256 = 1, Sha384 = 2, Sha512 = 3 };

size_t digest_size(HashAlgorithm algorithm);

// Bytes wiped on destruction (passwords, keys, hashes derived from them).
class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(size_t size) : bytes_(size) {}
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  SecretBytes(SecretBytes&& other) noexcept : bytes_(std::move(other.bytes_)) {}
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  ~SecretBytes() { wipe(); }

  void wipe();
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  void resize(size_t size, uint8_t fill = 0);
  std::string_view view() const {
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()), size());
  }

 private:
  std::vector<uint8_t> bytes_;
};

// The digest of the pieces one after another.
SecretBytes hash_digest(HashAlgorithm algorithm, std::initializer_list<std::string_view> pieces);

// H0 = digest(salt, password as UTF-16LE), then `iterations` rounds of
// H = digest(i as 32-bit little-endian, H), with one digest context.
SecretBytes derive_password_hash(HashAlgorithm algorithm, std::string_view password, std::string_view salt,
                                 uint32_t iterations);

// Cut to `size` bytes, or padded with 0x36 up to it.
void fit_to_length(SecretBytes& bytes, size_t size);
std::string fit_to_length(std::string_view bytes, size_t size);

// In place; `data` must be whole 16-byte blocks, the key 16, 24 or 32
// bytes, the IV one block.
DecryptResult<bool> aes_ecb_decrypt(std::string_view key, char* data, size_t size);
DecryptResult<bool> aes_cbc_decrypt(std::string_view key, std::string_view iv, char* data, size_t size);

}  // namespace imports
