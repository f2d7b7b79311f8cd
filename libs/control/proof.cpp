#include "control/proof.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdlib>
#include <string>

#include "control/endpoint.h"

namespace control {

std::string make_challenge() { return make_control_token(); }

bool is_challenge_text(std::string_view text) {
  if (text.size() < 32 || text.size() > 128) return false;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

std::string channel_proof(std::string_view token, ProofRole role, std::string_view challenge) {
  std::string message = role == ProofRole::Server ? "varnell control server:" : "varnell control client:";
  message += challenge;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), token.data(), static_cast<int>(token.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length))
    std::abort();  // a missing SHA-256 leaves no safe channel at all
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

bool is_channel_proof(std::string_view proof, std::string_view token, ProofRole role,
                      std::string_view challenge) {
  return constant_time_equals(proof, channel_proof(token, role, challenge));
}

}  // namespace control
