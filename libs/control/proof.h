#pragma once

// The handshake by which both ends of a control connection show that they
// hold the run's token without sending it: each side answers the other's
// fresh random challenge with an HMAC-SHA256 of it under the token. A client
// thus learns that the listener on the discovery file's port is the window
// that wrote the file before it sends anything, and a listener that took the
// port of a window that died learns nothing it could use.

#include <string>
#include <string_view>

namespace control {

enum class ProofRole { Server, Client };

// A fresh challenge: 256 random bits as 64 lower-case hex digits.
std::string make_challenge();

// Whether a peer's challenge has the form the handshake accepts: 32 to 128
// hex digits.
bool is_challenge_text(std::string_view text);

// The answer of `role` to `challenge` under `token`, as 64 lower-case hex
// digits. The role is part of what is signed, so that one side's answer can
// never be replayed as the other's.
std::string channel_proof(std::string_view token, ProofRole role, std::string_view challenge);

// Whether `proof` is the answer of `role` to `challenge`, compared in time
// that does not depend on where the texts differ.
bool is_channel_proof(std::string_view proof, std::string_view token, ProofRole role,
                      std::string_view challenge);

}  // namespace control
