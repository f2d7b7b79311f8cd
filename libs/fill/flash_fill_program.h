#pragma once

// The small text programs of flash fill: each output is built from the
// words (`flash_fill_words`) of a source text, picked by position from the start or
// the end, with a case change, and from fixed text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fill {

enum class FlashFillCase : uint8_t { AsIs = 0, Upper = 1, Lower = 2, Proper = 3 };

struct FlashFillStep {
  enum class Kind : uint8_t { Token, Initial, Literal };
  Kind kind = Kind::Literal;
  int32_t index = 0;  // token position; negative counts from the last token (-1)
  FlashFillCase letter_case = FlashFillCase::AsIs;
  std::string text;  // Literal only

  friend bool operator==(const FlashFillStep&, const FlashFillStep&) = default;
};

using FlashFillProgram = std::vector<FlashFillStep>;

struct FlashFillExample {
  std::string source;
  std::string target;
};

std::string flash_fill_token_case(std::string_view text, FlashFillCase letter_case);

// The program's output for one source; none when a step names a token the
// source does not have.
std::optional<std::string> apply_flash_fill_program(const FlashFillProgram& program, std::string_view source);

// The two programs one example suggests, built the same way with token
// positions counted from the start (first) and from the end (second): at
// each place of the target the longest token in any case, else a token's
// first letter, else one literal character, for at most 64 pieces.
std::pair<FlashFillProgram, FlashFillProgram> infer_flash_fill_programs(std::string_view source,
                                                                        std::string_view target);

// The first candidate, in order, whose output equals every example's target
// byte for byte; none when no candidate does.
std::optional<FlashFillProgram> flash_fill_pick_program(std::span<const FlashFillProgram> candidates,
                                                        std::span<const FlashFillExample> examples);

}  // namespace fill
