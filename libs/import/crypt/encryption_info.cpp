/*
 * Parses the description of how a package was encrypted into plain structures, without decrypting
 * anything or needing the password. The version words at the front decide the path: a binary
 * header is read at fixed offsets, while the XML form is parsed into a tree and its key attributes
 * are checked one by one. Both paths copy what they keep into owned strings, so the result doesn't
 * depend on the input buffer. Errors separate an encryption scheme that isn't handled
 * (unsupported) from input that contradicts itself or is cut short (damaged).
 */
#include "import/crypt/encryption_info.h"

#include <charconv>
#include <cstring>

#include <fmt/format.h>

#include "package/xml/xml_reader.h"

namespace imports {

namespace {

// An identifier compared as text, character for character; nothing is fetched from it.
constexpr std::string_view kPasswordKeyEncryptor =
    "http://schemas.microsoft.com/office/2006/keyEncryptor/password";

// Reads little-endian at any alignment. The casts through uint8_t keep bytes of 0x80 and above
// from being sign-extended into the higher bits. There is no bounds check, so callers must have
// made sure that `at + 4` bytes exist.
uint32_t info_u32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t info_u16(std::string_view b, size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// The whole text must be a decimal number that fits 32 bits: "16 ", "+16", "" and "4294967296" all
// give none.
std::optional<uint32_t> parse_u32(std::string_view text) {
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// An absent attribute is an error that names it; one that is present but empty decodes to an empty
// string.
DecryptResult<std::string> base64_attribute(const package::XmlElement& element, std::string_view name) {
  const std::optional<std::string_view> value = package::attr(element, name);
  if (!value) return DecryptError::damaged(fmt::format("no {}", name));
  return decode_base64_attr(*value);
}

// The result points into `element`, so it is valid only while that tree lives unchanged.
const package::XmlElement* first_child(const package::XmlElement& element, std::string_view name) {
  for (const package::XmlElement& c : element.children)
    if (c.name == name) return &c;
  return nullptr;
}

std::string hex_id(uint32_t id) { return fmt::format("0x{:04X}", id); }

}  // namespace

// Collects 6 bits a character and emits a byte as soon as 8 are pending. "TWE=" has the values 19,
// 22 and 4: after two characters 12 bits are held, giving 77 ('M') with 4 left over; the third
// makes 10, giving 97 ('a') with 2 left, which are dropped.
DecryptResult<std::string> decode_base64_attr(std::string_view value) {
  std::string out;
  out.reserve(value.size() / 4 * 3);
  uint32_t bits = 0;
  int count = 0;
  for (const char c : value) {
    // Whitespace and '=' are skipped wherever they stand, so padding is neither required nor
    // checked.
    if (c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '=') continue;
    const int v = base64_value(c);
    if (v < 0) return DecryptError::damaged("invalid base64");
    bits = (bits << 6) | uint32_t(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      // Bits already emitted stay in the upper part of `bits`; the mask removes them, and later
      // shifts push them out of the word.
      out.push_back(char((bits >> count) & 0xFF));
    }
  }
  return out;
}

// `rest` is a view into `info`. For Agile it starts at byte 8, after a further 4-byte word, which
// is why that form needs the second length check.
DecryptResult<EncryptionVersion> parse_encryption_version(std::string_view info) {
  if (info.size() < 4) return DecryptError::damaged("truncated EncryptionInfo");
  const uint16_t major = info_u16(info, 0), minor = info_u16(info, 2);
  if ((major == 2 || major == 3 || major == 4) && minor == 2)
    return EncryptionVersion{EncryptionForm::Standard, info.substr(4)};
  if (major == 4 && minor == 4) {
    if (info.size() < 8) return DecryptError::damaged("truncated EncryptionInfo");
    return EncryptionVersion{EncryptionForm::Agile, info.substr(8)};
  }
  if ((major == 3 || major == 4) && minor == 3) return DecryptError::unsupported("Extensible");
  return DecryptError::unsupported(fmt::format("version {}.{}", major, minor));
}

// Offsets count from the start of the stream, version included: flags at 4, header length `h` at
// 8, the header itself from 12, and the salt and verifier after it, at offsets that move with `h`.
DecryptResult<StandardEncryption> parse_standard_encryption(std::string_view s) {
  const auto truncated = [] { return DecryptError::damaged("truncated Standard encryption header"); };
  if (s.size() < 8) return truncated();
  const uint32_t flags = info_u32(s, 4);
  if (flags & 0x10) return DecryptError::unsupported("external");
  if (!(flags & 0x04) || !(flags & 0x20)) return DecryptError::unsupported("RC4");
  if (s.size() < 12) return truncated();
  // Held in 64 bits so that sums such as 84 + h can't wrap, even for a length near 4 GiB.
  const uint64_t h = info_u32(s, 8);
  // At least 20 header bytes put the end of the header at 32 or later, which covers the three
  // words read at 20, 24 and 28.
  if (s.size() < 12 + h || h < 20) return truncated();
  const uint32_t algorithm = info_u32(s, 20), hash = info_u32(s, 24), key_bits = info_u32(s, 28);
  StandardEncryption out;
  // An algorithm of 0 is accepted only with a 128-bit key. A known AES identifier with the wrong
  // key length is damaged input; any other combination is reported as an unsupported cipher.
  if ((key_bits == 128 && (algorithm == 0 || algorithm == 0x660E)) ||
      (key_bits == 192 && algorithm == 0x660F) || (key_bits == 256 && algorithm == 0x6610)) {
    out.key_bytes = key_bits / 8;
  } else if (algorithm == 0x660E || algorithm == 0x660F || algorithm == 0x6610) {
    return DecryptError::damaged(fmt::format("AES with a {}-bit key", key_bits));
  } else {
    return DecryptError::unsupported("cipher " + hex_id(algorithm));
  }
  if (hash != 0 && hash != 0x8004) return DecryptError::unsupported("hash " + hex_id(hash));
  // The length test comes first, so the salt length at 12 + h is read only when it lies inside the
  // stream.
  if (s.size() < 16 + h || info_u32(s, 12 + h) != 16)
    return DecryptError::damaged("a Standard salt that isn't 16 bytes");
  // With h = 140 the salt is at 156, the verifier at 172 and its hash at 192, so 224 bytes are
  // needed. The 4 bytes at 48 + h, between verifier and hash, are passed over.
  if (s.size() < 84 + h) return truncated();
  out.salt = std::string(s.substr(16 + h, 16));
  out.encrypted_verifier = std::string(s.substr(32 + h, 16));
  out.encrypted_verifier_hash = std::string(s.substr(52 + h, 32));
  return out;
}

// Serves both the package's own key data and the password's key, which carry the same attributes.
// Cipher, chaining and hash have defaults when absent; block size, key bits and salt must be
// given.
DecryptResult<KeyData> parse_key_data(const package::XmlElement& element) {
  KeyData out;
  const std::string_view cipher = package::attr(element, "cipherAlgorithm").value_or("AES");
  if (cipher != "AES") return DecryptError::unsupported(std::string(cipher));
  const std::string_view chaining = package::attr(element, "cipherChaining").value_or("ChainingModeCBC");
  if (chaining != "ChainingModeCBC") return DecryptError::unsupported(fmt::format("AES {}", chaining));
  const std::optional<std::string_view> block = package::attr(element, "blockSize");
  // A block size that isn't a number parses to none, which also differs from 16 and is refused
  // here.
  if (!block || parse_u32(*block) != 16u) return DecryptError::damaged("an AES block size that isn't 16");
  // A missing or malformed value becomes 0 and fails the next test, so the message then says
  // "keyBits 0".
  const uint32_t key_bits = parse_u32(package::attr(element, "keyBits").value_or("")).value_or(0);
  if (key_bits != 128 && key_bits != 192 && key_bits != 256)
    return DecryptError::damaged(fmt::format("AES with keyBits {}", key_bits));
  out.key_bytes = key_bits / 8;
  const std::string_view hash = package::attr(element, "hashAlgorithm").value_or("SHA1");
  if (hash == "SHA1" || hash == "SHA-1") {
    out.hash = HashAlgorithm::Sha1;
  } else if (hash == "SHA256" || hash == "SHA-256") {
    out.hash = HashAlgorithm::Sha256;
  } else if (hash == "SHA384" || hash == "SHA-384") {
    out.hash = HashAlgorithm::Sha384;
  } else if (hash == "SHA512" || hash == "SHA-512") {
    out.hash = HashAlgorithm::Sha512;
  } else {
    return DecryptError::unsupported(fmt::format("{} hash", hash));
  }
  const std::optional<std::string_view> salt = package::attr(element, "saltValue");
  if (!salt) return DecryptError::damaged("no saltValue");
  DecryptResult<std::string> decoded = decode_base64_attr(*salt);
  if (!decoded) return decoded.error();
  if (decoded->empty() || decoded->size() > 64)
    return DecryptError::damaged("a salt that isn't 1 to 64 bytes");
  out.salt = std::move(decoded).value();
  return out;
}

DecryptResult<AgileEncryption> parse_agile_encryption(std::string_view xml) {
  package::XlsxResult<package::XmlElement> root = package::parse_xml(xml);
  if (!root) return DecryptError::damaged(package::xlsx_error_text(root.error()));
  AgileEncryption out;
  const package::XmlElement* key_data = first_child(*root, "keyData");
  if (!key_data) return DecryptError::damaged("no keyData");
  DecryptResult<KeyData> parsed = parse_key_data(*key_data);
  if (!parsed) return parsed.error();
  out.key_data = std::move(parsed).value();

  const package::XmlElement* encryptors = first_child(*root, "keyEncryptors");
  const package::XmlElement* password = nullptr;
  if (encryptors) {
    // Several encryptors may be listed for the same package; the first one for a password is used
    // and the others are ignored.
    for (const package::XmlElement& e : encryptors->children) {
      if (e.name == "keyEncryptor" && package::attr(e, "uri") == kPasswordKeyEncryptor) {
        password = &e;
        break;
      }
    }
  }
  // Also reached when there is no keyEncryptors element at all.
  if (!password) return DecryptError::unsupported("certificate");
  const package::XmlElement* key = first_child(*password, "encryptedKey");
  if (!key) return DecryptError::damaged("no encryptedKey");
  parsed = parse_key_data(*key);
  if (!parsed) return parsed.error();
  out.password_key = std::move(parsed).value();

  const std::optional<uint32_t> spin = parse_u32(package::attr(*key, "spinCount").value_or(""));
  if (!spin) return DecryptError::damaged("no spinCount");
  // Each spin is one more digest round in the key derivation, so this limit bounds the time a file
  // can demand.
  if (*spin > kMaxSpinCount)
    return DecryptError::damaged(
        fmt::format("a spin count of {}, more than the {} allowed", *spin, kMaxSpinCount));
  out.spin_count = *spin;
  // Pairs each attribute name with the field it fills. Lengths aren't checked here; the decryption
  // step rejects values that aren't whole blocks or are too short.
  for (auto [name, field] : {std::pair{"encryptedVerifierHashInput", &out.encrypted_verifier_hash_input},
                             std::pair{"encryptedVerifierHashValue", &out.encrypted_verifier_hash_value},
                             std::pair{"encryptedKeyValue", &out.encrypted_key_value}}) {
    DecryptResult<std::string> bytes = base64_attribute(*key, name);
    if (!bytes) return bytes.error();
    *field = std::move(bytes).value();
  }
  return out;
}

DecryptResult<EncryptionDescription> parse_encryption_info(std::string_view info) {
  DecryptResult<EncryptionVersion> version = parse_encryption_version(info);
  if (!version) return version.error();
  if (version->form == EncryptionForm::Standard) {
    // This parser takes the whole stream because its offsets include the version words, while the
    // Agile one takes only the XML in `rest`.
    DecryptResult<StandardEncryption> standard = parse_standard_encryption(info);
    if (!standard) return standard.error();
    return EncryptionDescription(std::move(standard).value());
  }
  DecryptResult<AgileEncryption> agile = parse_agile_encryption(version->rest);
  if (!agile) return agile.error();
  return EncryptionDescription(std::move(agile).value());
}

}  // namespace imports
