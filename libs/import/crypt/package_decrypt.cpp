/*
 * Opens an encrypted package with a password and returns the decrypted bytes. The two streams are
 * read from the compound file and the description is parsed, which then selects the Standard or
 * the Agile path. On both paths the password is stretched into a hash and tested against a stored
 * verifier before the package itself is touched, so a wrong password is reported as such and
 * doesn't yield garbage. The plaintext is finally cut to the size stated at the front of the
 * package stream, as the ciphertext is padded to whole blocks.
 */
#include "import/crypt/package_decrypt.h"

#include <algorithm>
#include <cstring>

#include "import/cfb/compound_file.h"
#include "import/crypt/crypto_primitives.h"
#include "import/crypt/encryption_info.h"

namespace imports {

namespace {

// Agile packages are encrypted in pieces of this many plaintext bytes, each with its own IV. It is
// a multiple of 16, so full pieces are whole AES blocks.
constexpr uint64_t kSegmentSize = 4096;
// These three constants are hashed together with the password hash, so that the verifier input,
// its hash and the package key are each encrypted under a different key. They are part of the
// format and must match byte for byte.
constexpr std::string_view kVerifierInputBlock("\xFE\xA7\xD2\x76\x3B\x4B\x9E\x79", 8);
constexpr std::string_view kVerifierValueBlock("\xD7\xAA\x0F\x6D\x30\x61\x34\x4E", 8);
constexpr std::string_view kKeyValueBlock("\x14\x6E\x0B\xE7\xAB\xAC\xD0\xD6", 8);

std::string le32_bytes(uint32_t v) {
  const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  // The explicit length matters because the bytes may be zero: for 0 this must be four NUL bytes,
  // not an empty string.
  return std::string(b, 4);
}

// The stated size and the encrypted data after it, checked against each
// other; `rounded` is the stated size up to whole blocks.
struct PackageData {
  uint64_t stated = 0;
  std::string_view data;
};

// `data` refers to the stream's bytes, which must outlive the result.
DecryptResult<PackageData> package_data(std::string_view stream) {
  if (stream.size() < 8) return DecryptError::damaged("truncated EncryptedPackage");
  PackageData out;
  std::memcpy(&out.stated, stream.data(), 8);
  out.data = stream.substr(8);
  if (out.stated > out.data.size())
    return DecryptError::damaged("the package is shorter than its stated size");
  return out;
}

// The hash and round count are fixed for this form. The stretched hash is digested once more with
// block number 0, then expanded into a key through two padded digests.
DecryptResult<std::string> decrypt_standard(const StandardEncryption& e, std::string_view package_stream,
                                            std::string_view password) {
  SecretBytes h = derive_password_hash(HashAlgorithm::Sha1, password, e.salt, 50'000);
  const std::string block0 = le32_bytes(0);
  SecretBytes final_hash = hash_digest(HashAlgorithm::Sha1, {h.view(), block0});
  SecretBytes pad36(64), pad5c(64);
  for (size_t i = 0; i < 64; ++i) {
    // The 20-byte digest covers only the first 20 positions; the remaining 44 hold the bare pad
    // byte.
    const uint8_t b = i < final_hash.size() ? final_hash.data()[i] : 0;
    pad36.data()[i] = uint8_t(0x36 ^ b);
    pad5c.data()[i] = uint8_t(0x5C ^ b);
  }
  SecretBytes x1 = hash_digest(HashAlgorithm::Sha1, {pad36.view()});
  SecretBytes x2 = hash_digest(HashAlgorithm::Sha1, {pad5c.view()});
  SecretBytes key(e.key_bytes);
  // One SHA-1 digest gives 20 bytes, so longer keys run on into the second: a 16-byte key uses
  // `x1` alone, a 32-byte key takes 20 bytes of `x1` and 12 of `x2`.
  for (size_t i = 0; i < key.size(); ++i)
    key.data()[i] = i < x1.size() ? x1.data()[i] : x2.data()[i - x1.size()];

  // The copies below rely on parse_standard_encryption having cut these fields to exactly 16 and
  // 32 bytes.
  SecretBytes verifier(16), verifier_hash(32);
  std::copy(e.encrypted_verifier.begin(), e.encrypted_verifier.end(), verifier.data());
  std::copy(e.encrypted_verifier_hash.begin(), e.encrypted_verifier_hash.end(), verifier_hash.data());
  for (SecretBytes* part : {&verifier, &verifier_hash}) {
    DecryptResult<bool> done =
        aes_ecb_decrypt(key.view(), reinterpret_cast<char*>(part->data()), part->size());
    if (!done) return done.error();
  }
  SecretBytes check = hash_digest(HashAlgorithm::Sha1, {verifier.view()});
  // A SHA-1 digest is 20 bytes; the other 12 of the decrypted 32 only fill up the AES blocks and
  // aren't compared.
  if (std::memcmp(check.data(), verifier_hash.data(), 20) != 0) return DecryptError::wrong_password();

  DecryptResult<PackageData> data = package_data(package_stream);
  if (!data) return data.error();
  // A stated size of 100 needs 112 bytes of ciphertext, and the result is cut back to 100 at the
  // end. The addition can't wrap, as package_data has already held the size against the data
  // present.
  const uint64_t rounded = (data->stated + 15) / 16 * 16;
  if (rounded > data->data.size()) return DecryptError::damaged("the package isn't whole AES blocks");
  std::string out(data->data.substr(0, rounded));
  DecryptResult<bool> done = aes_ecb_decrypt(key.view(), out.data(), out.size());
  if (!done) return done.error();
  out.resize(data->stated);
  return out;
}

// The key is the digest of `h` and the block key, cut or padded to the key length. The IV is the
// salt itself, fitted to one block, unlike the package segments, whose IVs are digests. A `value`
// that isn't whole blocks comes back as damaged.
DecryptResult<SecretBytes> decrypt_with_block_key(const KeyData& key_data, const SecretBytes& h,
                                                  std::string_view block_key, std::string_view value) {
  SecretBytes key = hash_digest(key_data.hash, {h.view(), block_key});
  fit_to_length(key, key_data.key_bytes);
  const std::string iv = fit_to_length(key_data.salt, 16);
  SecretBytes out(value.size());
  std::copy(value.begin(), value.end(), out.data());
  DecryptResult<bool> done = aes_cbc_decrypt(key.view(), iv, reinterpret_cast<char*>(out.data()), out.size());
  if (!done) return done.error();
  return out;
}

DecryptResult<std::string> decrypt_agile(const AgileEncryption& e, std::string_view package_stream,
                                         std::string_view password) {
  const KeyData& pk = e.password_key;
  // The costly step: it runs once, and its result serves all three block keys.
  SecretBytes h = derive_password_hash(pk.hash, password, pk.salt, e.spin_count);
  DecryptResult<SecretBytes> input =
      decrypt_with_block_key(pk, h, kVerifierInputBlock, e.encrypted_verifier_hash_input);
  if (!input) return input.error();
  DecryptResult<SecretBytes> value =
      decrypt_with_block_key(pk, h, kVerifierValueBlock, e.encrypted_verifier_hash_value);
  if (!value) return value.error();
  // The verifier input is as long as the salt; anything the decrypted value holds beyond that is
  // block padding and must stay out of the digest.
  const size_t hashed = std::min(pk.salt.size(), input->size());
  SecretBytes digest = hash_digest(pk.hash, {input->view().substr(0, hashed)});
  // The size test keeps the comparison inside `value`. With SHA-1, 20 bytes are compared and the
  // padding after them is ignored.
  if (value->size() < digest.size() || std::memcmp(digest.data(), value->data(), digest.size()) != 0)
    return DecryptError::wrong_password();
  DecryptResult<SecretBytes> key_value = decrypt_with_block_key(pk, h, kKeyValueBlock, e.encrypted_key_value);
  if (!key_value) return key_value.error();
  // The package key's length comes from the package's key data, which may differ from that of the
  // password key.
  if (key_value->size() < e.key_data.key_bytes) return DecryptError::damaged("a short encryptedKeyValue");
  key_value->resize(e.key_data.key_bytes);
  // A view into `key_value`, taken after the resize; the buffer must not be changed or moved while
  // segments are being decrypted.
  const std::string_view package_key = key_value->view();

  DecryptResult<PackageData> data = package_data(package_stream);
  if (!data) return data.error();
  std::string out;
  out.reserve(std::min<uint64_t>(data->data.size(), data->stated + kSegmentSize));
  // With a stated size of 5000 and 5008 bytes of data, segment 0 takes 4096 bytes and segment 1
  // the other 912; the 5008 decrypted bytes are then cut to 5000.
  for (uint64_t segment = 0, at = 0; out.size() < data->stated && at < data->data.size(); ++segment) {
    // The segment number enters the IV as 32 bits, so a larger one would wrap and repeat earlier
    // IVs.
    if (segment > UINT32_MAX) return DecryptError::damaged("too many segments");
    const std::string_view piece = data->data.substr(at, kSegmentSize);
    at += piece.size();
    // Uses the package's own hash and salt, not those of the password key.
    SecretBytes iv = hash_digest(e.key_data.hash, {e.key_data.salt, le32_bytes(uint32_t(segment))});
    fit_to_length(iv, 16);
    const size_t start = out.size();
    out.append(piece);
    // The address is taken after the append, which may have moved the string's buffer.
    DecryptResult<bool> done = aes_cbc_decrypt(package_key, iv.view(), out.data() + start, piece.size());
    if (!done) return done.error();
  }
  out.resize(std::min<uint64_t>(out.size(), data->stated));
  return out;
}

struct ReadDescription {
  EncryptionStreams streams;
  EncryptionDescription description;
};

DecryptResult<ReadDescription> read_description(std::string_view file) {
  DecryptResult<EncryptionStreams> streams = read_encryption_streams(file);
  if (!streams) return streams.error();
  DecryptResult<EncryptionDescription> description = parse_encryption_info(streams->info);
  if (!description) return description.error();
  // The description owns its strings, so moving the streams leaves it intact.
  return ReadDescription{std::move(streams).value(), std::move(description).value()};
}

}  // namespace

DecryptResult<EncryptionStreams> read_encryption_streams(std::string_view file) {
  core::Result<CompoundFile> cfb = open_cfb(file);
  if (!cfb) return DecryptError::damaged(cfb.error());
  core::Result<std::optional<std::string>> info = read_cfb_stream(*cfb, "EncryptionInfo");
  if (!info) return DecryptError::damaged(info.error());
  // Some writers declare this stream longer than its chain; the stated size
  // inside the stream decides whether the package is whole.
  core::Result<std::optional<std::string>> package =
      read_cfb_stream(*cfb, "EncryptedPackage", ShortChain::Accept);
  if (!package) return DecryptError::damaged(package.error());
  // Checked before the info stream: a file with neither stream is damaged, while one that has the
  // package but no description is reported as rights-management.
  if (!package->has_value()) return DecryptError::damaged("no EncryptedPackage stream");
  if (!info->has_value()) return DecryptError::unsupported("rights-management");
  return EncryptionStreams{std::move(**info), std::move(**package)};
}

// Success means that the streams are present and the description is one that can be handled. No
// key is derived, and the package's stated size isn't examined.
DecryptResult<bool> inspect_encrypted_package(std::string_view file) {
  DecryptResult<ReadDescription> read = read_description(file);
  if (!read) return read.error();
  return true;
}

// The description holds one of two forms, so whatever isn't Standard must be Agile.
DecryptResult<std::string> decrypt_package(std::string_view file, std::string_view password) {
  DecryptResult<ReadDescription> read = read_description(file);
  if (!read) return read.error();
  if (const auto* standard = std::get_if<StandardEncryption>(&read->description))
    return decrypt_standard(*standard, read->streams.package, password);
  return decrypt_agile(std::get<AgileEncryption>(read->description), read->streams.package, password);
}

}  // namespace imports
