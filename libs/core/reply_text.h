#pragma once

// The compact JSON text of a command's result, as every transport (the
// console tool, the control channel) sends it.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace core {

// Never throws: text that is not valid UTF-8 is sent with U+FFFD in place of
// each bad byte rather than failing the whole reply. The text is written into
// a buffer reserved once for the largest text the value can give, so a large
// reply is not copied over and over as it grows.
std::string reply_text(const nlohmann::json& value);

}  // namespace core
