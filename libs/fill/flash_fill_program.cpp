/*
 * Learns text programs from an example and runs them on other sources. Both directions cut the
 * source with flash_fill_words and change case with flash_fill_token_case, so a piece matched
 * while learning is reproduced when the program is applied. Inference offers two programs for one
 * example, and flash_fill_pick_program settles on one by running the candidates against the
 * examples.
 */
#include "fill/flash_fill_program.h"

#include "core/unicode_text.h"
#include "fill/flash_fill_words.h"
#include "formula/text_case.h"

namespace fill {

namespace {

// Byte length of the first character of a non-empty text.
size_t first_char_size(std::string_view text) {
  size_t pos = 0;
  core::utf8_next(text, pos);
  return pos;
}

// Of three tokens, -1 gives position 2 and -4 gives none. The view points into the tokens, so they
// must outlive it.
std::optional<std::string_view> token_at(std::span<const std::string> tokens, int32_t index) {
  const int64_t count = int64_t(tokens.size());
  const int64_t at = index < 0 ? count + index : index;
  if (at < 0 || at >= count) return std::nullopt;
  return tokens[size_t(at)];
}

}  // namespace

std::string flash_fill_token_case(std::string_view text, FlashFillCase letter_case) {
  switch (letter_case) {
    case FlashFillCase::AsIs:
      return std::string(text);
    case FlashFillCase::Upper:
      return formula::unicode_upper(text);
    case FlashFillCase::Lower:
      return formula::unicode_lower(text);
    case FlashFillCase::Proper: {
      if (text.empty()) return {};
      // Measured in bytes of the whole first character, so a multi-byte letter is not cut in two.
      // "mcDONALD" becomes "Mcdonald".
      const size_t head = first_char_size(text);
      return formula::unicode_upper(text.substr(0, head)) + formula::unicode_lower(text.substr(head));
    }
  }
  return std::string(text);
}

std::optional<std::string> apply_flash_fill_program(const FlashFillProgram& program,
                                                    std::string_view source) {
  const std::vector<std::string> tokens = flash_fill_words(source);
  std::string out;
  for (const FlashFillStep& step : program) {
    if (step.kind == FlashFillStep::Kind::Literal) {
      out += step.text;
      continue;
    }
    const std::optional<std::string_view> token = token_at(tokens, step.index);
    // A missing token gives up the whole output, so a caller never receives a partly built text.
    if (!token) return std::nullopt;
    if (step.kind == FlashFillStep::Kind::Token) {
      out += flash_fill_token_case(*token, step.letter_case);
    } else {
      // The remaining kind is Initial, which takes the token's first character only.
      out += flash_fill_token_case(token->substr(0, first_char_size(*token)), step.letter_case);
    }
  }
  return out;
}

// For "John Smith" and "J. Smith" the steps are the initial of token 0, the literal ". " and token
// 1; the second program names the same tokens -2 and -1.
std::pair<FlashFillProgram, FlashFillProgram> infer_flash_fill_programs(std::string_view source,
                                                                        std::string_view target) {
  constexpr int kMaxPieces = 64;
  const std::vector<std::string> tokens = flash_fill_words(source);
  const int32_t n = int32_t(tokens.size());
  FlashFillProgram from_start, from_end;
  auto add = [&](FlashFillStep step, int32_t token) {
    step.index = token;
    from_start.push_back(step);
    step.index = token - n;
    from_end.push_back(std::move(step));
  };
  size_t pos = 0;
  // Each literal character counts as a piece even when it joins the one before. A target needing
  // more than 64 pieces is covered only in part, so the programs then reproduce just its
  // beginning.
  for (int pieces = 0; pos < target.size() && pieces < kMaxPieces; ++pieces) {
    const std::string_view rest = target.substr(pos);
    std::optional<std::pair<int32_t, FlashFillCase>> best;
    size_t best_size = 0;
    for (int32_t t = 0; t < n; ++t) {
      for (FlashFillCase c :
           {FlashFillCase::AsIs, FlashFillCase::Upper, FlashFillCase::Lower, FlashFillCase::Proper}) {
        const std::string form = flash_fill_token_case(tokens[size_t(t)], c);
        // Only a strictly longer form replaces the best, so ties go to the earlier token and the
        // earlier case: "NASA" matched by "NASA" stays AsIs rather than Upper.
        if (form.empty() || form.size() <= best_size || !rest.starts_with(form)) continue;
        best = {t, c};
        best_size = form.size();
      }
    }
    if (best) {
      add(FlashFillStep{FlashFillStep::Kind::Token, 0, best->second, {}}, best->first);
      pos += best_size;
      continue;
    }
    // Initials are tried only where no whole token fits, and the first token with a matching
    // letter wins. Proper is left out because on a single character it gives the same as Upper.
    bool initial = false;
    for (int32_t t = 0; t < n && !initial; ++t) {
      const std::string_view token = tokens[size_t(t)];
      for (FlashFillCase c : {FlashFillCase::AsIs, FlashFillCase::Upper, FlashFillCase::Lower}) {
        const std::string form = flash_fill_token_case(token.substr(0, first_char_size(token)), c);
        if (form.empty() || !rest.starts_with(form)) continue;
        add(FlashFillStep{FlashFillStep::Kind::Initial, 0, c, {}}, t);
        pos += form.size();
        initial = true;
        break;
      }
    }
    if (initial) continue;
    // Takes a whole character, so the next round does not start inside a UTF-8 sequence.
    const std::string_view one = rest.substr(0, first_char_size(rest));
    // Literals have no position, so both programs get the same text; neighbouring characters are
    // joined into one step.
    for (FlashFillProgram* program : {&from_start, &from_end}) {
      if (!program->empty() && program->back().kind == FlashFillStep::Kind::Literal)
        program->back().text += one;
      else
        program->push_back(
            FlashFillStep{FlashFillStep::Kind::Literal, 0, FlashFillCase::AsIs, std::string(one)});
    }
    pos += one.size();
  }
  return {std::move(from_start), std::move(from_end)};
}

// Further examples separate the two ways of counting. "John Smith" to "Smith" suggests token 1 and
// token -1; "Ann Lee Hall" to "Hall" then rejects the first, which gives "Lee", and keeps the
// second. With no examples the first candidate is returned.
std::optional<FlashFillProgram> flash_fill_pick_program(std::span<const FlashFillProgram> candidates,
                                                        std::span<const FlashFillExample> examples) {
  for (const FlashFillProgram& candidate : candidates) {
    bool fits = true;
    for (const FlashFillExample& example : examples) {
      const std::optional<std::string> output = apply_flash_fill_program(candidate, example.source);
      if (!output || *output != example.target) {
        fits = false;
        break;
      }
    }
    if (fits) return candidate;
  }
  return std::nullopt;
}

}  // namespace fill
