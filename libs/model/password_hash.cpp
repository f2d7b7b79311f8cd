// Password hashes of protected sheets, ranges and workbook structure.

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <string>

#include "core/ascii.h"
#include "model/base64.h"
#include "model/protection.h"

namespace model {

namespace {

// The password as UTF-16 code units. Bytes that are not valid UTF-8 count as
// U+FFFD each, so that any text hashes deterministically.
std::u16string utf16_units(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  // The bounds test runs before the read, so a sequence cut short by the end of the text fails
  // here instead of reading past it.
  auto cont = [&](size_t k) { return k < text.size() && (byte(k) & 0xC0) == 0x80; };
  while (i < text.size()) {
    unsigned char c = byte(i);
    // These defaults stand unless a branch accepts the whole sequence. With a length of one, a bad
    // byte yields one U+FFFD and decoding resumes at the very next byte.
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
      cp = (uint32_t(c & 0x1F) << 6) | (byte(i + 1) & 0x3F);
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
      uint32_t v = (uint32_t(c & 0x0F) << 12) | (uint32_t(byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
      // Three bytes can also spell overlong forms and surrogates, which are not valid: E0 80 80
      // gives 0 and ED A0 80 gives D800. Both are refused here, and their three bytes then count
      // as three U+FFFD.
      if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
        cp = v;
        len = 3;
      }
    } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      uint32_t v = (uint32_t(c & 0x07) << 18) | (uint32_t(byte(i + 1) & 0x3F) << 12) |
                   (uint32_t(byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
      if (v >= 0x10000 && v <= 0x10FFFF) {
        cp = v;
        len = 4;
      }
    }
    if (cp >= 0x10000) {
      // Code points above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, whose upper ten
      // bits give D83D and lower ten DE00.
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
    i += len;
  }
  return out;
}

const EVP_MD* digest_md(HashDigest digest) {
  switch (digest) {
    case HashDigest::Sha256:
      return EVP_sha256();
    case HashDigest::Sha384:
      return EVP_sha384();
    case HashDigest::Sha512:
      return EVP_sha512();
  }
  return EVP_sha512();
}

std::optional<HashDigest> digest_named(std::string_view stored) {
  std::string name = core::ascii_to_upper(stored);
  // Upper-casing and this replacement let "sha_512" and "SHA-512" select the same digest.
  for (char& c : name)
    if (c == '_') c = '-';
  if (name == "SHA-512") return HashDigest::Sha512;
  if (name == "SHA-384") return HashDigest::Sha384;
  if (name == "SHA-256") return HashDigest::Sha256;
  return std::nullopt;
}

constexpr const char* kDamaged = "the stored password hash is damaged";

}  // namespace

uint16_t legacy_password_hash(std::string_view password) {
  std::u16string units = utf16_units(password);
  // Rotates left within 15 bits: bit 14 wraps round to bit 0, so 0x4000 becomes 1, and bit 15 is
  // dropped.
  auto rot = [](uint32_t x) { return ((x << 1) & 0x7FFF) | ((x >> 14) & 1); };
  uint32_t h = 0;
  // Runs from the last unit to the first; the test decrements the unsigned index, so an empty
  // password skips the loop and hashes to 0xCE4B. For "A", h is 0x41, rotated to 0x82; XOR with
  // length 1 and the constant gives 0xCEC8.
  for (size_t i = units.size(); i-- > 0;) h = rot(h) ^ units[i];
  return uint16_t(rot(h) ^ uint32_t(units.size()) ^ 0xCE4B);
}

std::vector<uint8_t> iterated_password_hash(HashDigest digest, std::string_view password,
                                            std::span<const uint8_t> salt, uint32_t spin_count) {
  std::u16string units = utf16_units(password);
  // The salt must precede the password, and each unit goes in low byte first; another order gives
  // a different hash from the one stored in files.
  std::vector<uint8_t> first(salt.begin(), salt.end());
  first.reserve(salt.size() + units.size() * 2);
  for (char16_t u : units) {
    first.push_back(uint8_t(u & 0xFF));
    first.push_back(uint8_t(u >> 8));
  }

  // An explicitly fetched digest: initialising with the built-in handle
  // looks the implementation up again on every round, which costs more than
  // the round's hashing itself.
  EVP_MD* md = EVP_MD_fetch(nullptr, EVP_MD_get0_name(digest_md(digest)), nullptr);
  unsigned char h[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // The chain stops at the first failure, so a null digest or context is never used and the rounds
  // below are skipped.
  bool ok = md && ctx && EVP_DigestInit_ex2(ctx, md, nullptr) == 1 &&
            EVP_DigestUpdate(ctx, first.data(), first.size()) == 1 && EVP_DigestFinal_ex(ctx, h, &len) == 1;
  // One context serves every round; 100,000 rounds are the common case.
  for (uint32_t i = 0; ok && i < spin_count; ++i) {
    // Built with shifts so that the byte order does not depend on the host: round 258 gives 2, 1,
    // 0, 0.
    const unsigned char counter[4] = {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), uint8_t(i >> 24)};
    // A null type restarts the context with the digest it already has. The old hash is absorbed
    // before the final call overwrites the same buffer.
    ok = EVP_DigestInit_ex2(ctx, nullptr, nullptr) == 1 && EVP_DigestUpdate(ctx, h, len) == 1 &&
         EVP_DigestUpdate(ctx, counter, sizeof counter) == 1 && EVP_DigestFinal_ex(ctx, h, &len) == 1;
  }
  // Both calls accept null, so this cleanup serves the failure paths too.
  EVP_MD_free(md);
  EVP_MD_CTX_free(ctx);
  // A digest failure (out of memory in libcrypto) yields an empty result,
  // which never matches a stored hash.
  if (!ok) return {};
  // The buffer fits the largest digest; only the bytes this one produced are returned, 32 for
  // SHA-256 and 64 for SHA-512.
  return std::vector<uint8_t>(h, h + len);
}

core::Result<bool> verify_protection_password(const PasswordHash& stored, std::string_view password) {
  if (const PasswordHash::Legacy* legacy = stored.legacy())
    return legacy_password_hash(password) == legacy->hash;

  // With the legacy form handled above, the variant holds the iterated one, so the pointer is not
  // null. A third form would need its own branch before this line.
  const PasswordHash::Iterated& it = *stored.iterated();
  if (it.algorithm.empty()) return core::fail(kDamaged);
  // Refused before anything is decoded or hashed: the count alone sets the cost.
  if (it.spin_count > kMaxSpinCount)
    return core::fail("the password uses a spin count of " + std::to_string(it.spin_count) +
                      ", more than the " + std::to_string(kMaxSpinCount) + " allowed");
  std::optional<std::vector<uint8_t>> expected = base64_decode_bytes(it.hash);
  if (!expected) return core::fail(kDamaged);
  std::optional<std::vector<uint8_t>> salt = base64_decode_bytes(it.salt);
  if (!salt) return core::fail(kDamaged);
  std::optional<HashDigest> digest = digest_named(it.algorithm);
  if (!digest) return core::fail("passwords hashed with " + it.algorithm + " aren't supported");

  std::vector<uint8_t> actual = iterated_password_hash(*digest, password, *salt, it.spin_count);
  // The sizes must agree before the comparison reads both buffers. A stored hash of the wrong
  // length is a mismatch, not an error, and an empty result is refused first so that it cannot
  // equal an empty stored hash.
  if (actual.empty() || actual.size() != expected->size()) return false;
  // Constant time, so response timing reveals nothing about the stored digest.
  return CRYPTO_memcmp(actual.data(), expected->data(), actual.size()) == 0;
}

PasswordHash new_password_hash(std::string_view password, std::span<const uint8_t> salt) {
  std::vector<uint8_t> digest = iterated_password_hash(HashDigest::Sha512, password, salt, kNewHashSpinCount);
  // The algorithm text has to be a spelling that digest_named accepts, and the spin count has to
  // be the one just used, or verification could not repeat the computation.
  return PasswordHash{PasswordHash::Iterated{"SHA-512", base64_encode_bytes(digest),
                                             base64_encode_bytes(salt), kNewHashSpinCount}};
}

core::Result<std::vector<uint8_t>> new_password_salt() {
  std::vector<uint8_t> salt(kPasswordSaltSize);
  // Success is exactly 1; failure may be 0 or negative, so a plain truth test would miss some
  // failures.
  if (RAND_bytes(salt.data(), int(salt.size())) != 1)
    return core::fail("no random bytes are available for a password salt");
  return salt;
}

}  // namespace model
