/*
 * Digests byte pieces, stretches a password and salt into an iterated hash, and decrypts AES in
 * ECB or CBC mode through libcrypto's EVP interface. The hash algorithm or the key size selects an
 * EVP object from a table built on first use, and both public AES functions end in one shared
 * in-place routine. Hash results come back in SecretBytes, a move-only buffer that overwrites its
 * contents before letting go of them. AES failures are returned as a DecryptError, so callers must
 * check the result before using the data.
 */
#include "import/crypt/crypto_primitives.h"

#include <memory>

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "package/cfb_collectors.h"

namespace imports {

namespace {

struct DigestContextFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Fetched once: initialising a digest from the built-in table fetches the
// implementation anew on every call, which dominates a 100,000-round
// derivation.
const EVP_MD* digest_of(HashAlgorithm algorithm) {
  // The order must follow the numeric values of HashAlgorithm, which index this table. The fetched
  // objects are kept for the life of the process and not freed.
  static const EVP_MD* const fetched[4] = {
      EVP_MD_fetch(nullptr, "SHA1", nullptr),
      EVP_MD_fetch(nullptr, "SHA256", nullptr),
      EVP_MD_fetch(nullptr, "SHA384", nullptr),
      EVP_MD_fetch(nullptr, "SHA512", nullptr),
  };
  const EVP_MD* md = fetched[size_t(algorithm) & 3];
  // A fetch gives null when no loaded provider offers the algorithm; the built-in table below then
  // serves instead.
  if (md) return md;
  switch (algorithm) {
    case HashAlgorithm::Sha1:
      return EVP_sha1();
    case HashAlgorithm::Sha256:
      return EVP_sha256();
    case HashAlgorithm::Sha384:
      return EVP_sha384();
    case HashAlgorithm::Sha512:
      return EVP_sha512();
  }
  return EVP_sha1();
}

// A key of another length is an error here because key sizes can come from decrypted or parsed
// input.
DecryptResult<const EVP_CIPHER*> cipher_for_key(size_t key_size, bool cbc) {
  static const EVP_CIPHER* const fetched[6] = {
      EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr), EVP_CIPHER_fetch(nullptr, "AES-192-ECB", nullptr),
      EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr), EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr),
      EVP_CIPHER_fetch(nullptr, "AES-192-CBC", nullptr), EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr),
  };
  if (key_size != 16 && key_size != 24 && key_size != 32)
    return DecryptError::damaged(fmt::format("a {}-byte AES key", key_size));
  // ECB ciphers fill slots 0 to 2 and CBC slots 3 to 5, by growing key size: a 24-byte key in CBC
  // mode gives 3 + (24 - 16) / 8 = 4, AES-192-CBC.
  const size_t index = (cbc ? 3 : 0) + (key_size - 16) / 8;
  if (fetched[index]) return fetched[index];
  switch (key_size) {
    case 16:
      return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24:
      return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    default:
      return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
  }
}

// A null `iv` selects ECB, any other CBC. Padding is switched off because the formats carry their
// own lengths; with it on, libcrypto would hold back the last block until a final call, which
// isn't made here.
DecryptResult<bool> aes_decrypt(std::string_view key, const char* iv, char* data, size_t size) {
  DecryptResult<const EVP_CIPHER*> cipher = cipher_for_key(key.size(), iv != nullptr);
  if (!cipher) return cipher.error();
  if (size % 16 != 0) return DecryptError::damaged("ciphertext isn't whole AES blocks");
  CipherContext ctx(EVP_CIPHER_CTX_new());
  int written = 0;
  auto* out = reinterpret_cast<unsigned char*>(data);
  const bool ok =
      ctx &&
      EVP_DecryptInit_ex(ctx.get(), *cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(iv)) == 1 &&
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
      (size == 0 || EVP_DecryptUpdate(ctx.get(), out, &written, out, int(size)) == 1);
  if (!ok) return DecryptError::damaged("the cipher could not be set up");
  return true;
}

}  // namespace

size_t digest_size(HashAlgorithm algorithm) { return size_t(EVP_MD_get_size(digest_of(algorithm))); }

// The old bytes are wiped before the vector releases their buffer. Without the self-check,
// assigning an object to itself would erase its own contents.
SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    wipe();
    bytes_ = std::move(other.bytes_);
  }
  return *this;
}

// Zeroes the contents but keeps the size. OPENSSL_cleanse is used because a plain memset before a
// release may be optimised away.
void SecretBytes::wipe() {
  if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

void SecretBytes::resize(size_t size, uint8_t fill) {
  // Within the capacity the vector doesn't reallocate, so the bytes stay where they are and
  // pointers to them remain valid.
  if (size <= bytes_.capacity()) {
    bytes_.resize(size, fill);
    return;
  }
  // Growing would move the bytes and leave the old copy behind unwiped.
  std::vector<uint8_t> grown(size, fill);
  std::copy(bytes_.begin(), bytes_.end(), grown.begin());
  wipe();
  bytes_ = std::move(grown);
}

// Feeding the pieces in turn gives the digest of their concatenation without building a joined
// copy of secret data.
SecretBytes hash_digest(HashAlgorithm algorithm, std::initializer_list<std::string_view> pieces) {
  SecretBytes out(digest_size(algorithm));
  DigestContext ctx(EVP_MD_CTX_new());
  EVP_DigestInit_ex(ctx.get(), digest_of(algorithm), nullptr);
  for (std::string_view piece : pieces) EVP_DigestUpdate(ctx.get(), piece.data(), piece.size());
  EVP_DigestFinal_ex(ctx.get(), out.data(), nullptr);
  return out;
}

SecretBytes derive_password_hash(HashAlgorithm algorithm, std::string_view password, std::string_view salt,
                                 uint32_t iterations) {
  std::vector<uint8_t> units = package::utf16le_bytes(password);
  const EVP_MD* md = digest_of(algorithm);
  const size_t size = digest_size(algorithm);
  // Iterator (4 bytes) followed by the previous hash, hashed in place.
  SecretBytes buffer(4 + size);
  DigestContext ctx(EVP_MD_CTX_new());
  EVP_DigestInit_ex(ctx.get(), md, nullptr);
  EVP_DigestUpdate(ctx.get(), salt.data(), salt.size());
  EVP_DigestUpdate(ctx.get(), units.data(), units.size());
  EVP_DigestFinal_ex(ctx.get(), buffer.data() + 4, nullptr);
  // The UTF-16 copy of the password is a plain vector, which wouldn't wipe itself.
  if (!units.empty()) OPENSSL_cleanse(units.data(), units.size());
  for (uint32_t i = 0; i < iterations; ++i) {
    // The counter is written byte by byte, so the result doesn't depend on the host's byte order:
    // round 258 starts with 02 01 00 00.
    buffer.data()[0] = uint8_t(i);
    buffer.data()[1] = uint8_t(i >> 8);
    buffer.data()[2] = uint8_t(i >> 16);
    buffer.data()[3] = uint8_t(i >> 24);
    EVP_DigestInit_ex(ctx.get(), md, nullptr);
    EVP_DigestUpdate(ctx.get(), buffer.data(), buffer.size());
    // The digest overwrites the hash it was computed from, which is fine because the update has
    // already consumed it. With SHA-1 the buffer is 24 bytes: 4 of counter, 20 of hash.
    EVP_DigestFinal_ex(ctx.get(), buffer.data() + 4, nullptr);
  }
  SecretBytes out(size);
  std::copy(buffer.data() + 4, buffer.data() + 4 + size, out.data());
  return out;
}

void fit_to_length(SecretBytes& bytes, size_t size) { bytes.resize(size, 0x36); }

std::string fit_to_length(std::string_view bytes, size_t size) {
  std::string out(bytes.substr(0, size));
  out.resize(size, char(0x36));
  return out;
}

DecryptResult<bool> aes_ecb_decrypt(std::string_view key, char* data, size_t size) {
  return aes_decrypt(key, nullptr, data, size);
}

DecryptResult<bool> aes_cbc_decrypt(std::string_view key, std::string_view iv, char* data, size_t size) {
  // libcrypto takes the IV as a bare pointer and reads a full block from it, so a shorter one
  // would be read past its end.
  if (iv.size() != 16) return DecryptError::damaged("an IV that isn't one AES block");
  return aes_decrypt(key, iv.data(), data, size);
}

}  // namespace imports
