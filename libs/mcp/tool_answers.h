#pragma once

// Keeping each tool answer small enough for any stdio client. Common clients
// stop reading at a line of 10 MiB and then close the session, which ends the
// server and the unsaved workbook with it; an answer of at most
// kMaxToolAnswerBytes stays far below that even when every character of it
// needs a JSON escape in the reply line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace mcp {

inline constexpr size_t kMaxToolAnswerBytes = 1'000'000;
// An error is one short line: what it quotes of a call is cut to this many
// characters, whatever the call sent.
inline constexpr size_t kMaxErrorChars = 600;

// The compact text of a tool's answer.
std::string answer_text(const nlohmann::json& answer);

// A "sheet.read" result cut to the rows that fit, with `next` holding the
// read_range arguments for the rest; `asked` holds the arguments sent. A row
// that alone passes the bound is refused with how to read fewer columns.
// `last_row_asked`: the last row of the block asked for when `read` holds
// only its first rows; the rows after them go to `next` as well.
core::Result<nlohmann::json> fit_read_answer(nlohmann::json read, const nlohmann::json& asked,
                                             size_t limit = kMaxToolAnswerBytes,
                                             std::optional<uint32_t> last_row_asked = std::nullopt);

// A "document.inspect" result with its list of defined names cut to fit,
// saying how many were left out.
nlohmann::json fit_inspect_answer(nlohmann::json inspected, size_t limit = kMaxToolAnswerBytes);

// The failure for an answer of `bytes` that still passes the bound, with what
// the tool's caller (who gave `arguments`) can ask for instead.
std::string oversized_answer_text(std::string_view tool, size_t bytes, size_t limit = kMaxToolAnswerBytes,
                                  const nlohmann::json& arguments = nlohmann::json::object());

}  // namespace mcp
