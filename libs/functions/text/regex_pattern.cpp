#define PCRE2_CODE_UNIT_WIDTH 8
#include "functions/text/regex_pattern.h"

#include <pcre2.h>

#include <array>
#include <memory>

namespace functions {

namespace {

// Compiled patterns may take this much memory, and one match this much heap.
constexpr size_t kMaxCompiledBytes = 4u << 20;
constexpr uint32_t kHeapLimitKiB = 4096;
constexpr uint32_t kMatchLimit = 2'000'000;
constexpr uint32_t kDepthLimit = 100'000;
constexpr uint32_t kNestLimit = 100;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Skips a character class starting at pattern[i] == '['; returns the index
// after its closing bracket (or the end).
size_t skip_class(std::string_view p, size_t i) {
  ++i;
  if (i < p.size() && p[i] == '^') ++i;
  if (i < p.size() && p[i] == ']') ++i;
  while (i < p.size()) {
    char c = p[i];
    if (c == '\\') {
      i += 2;
    } else if (c == '[' && i + 1 < p.size() && (p[i + 1] == ':' || p[i + 1] == '.' || p[i + 1] == '=')) {
      size_t close = p.find(std::string{p[i + 1], ']'}, i + 2);
      i = close == std::string_view::npos ? i + 1 : close + 2;
    } else if (c == ']') {
      return i + 1;
    } else {
      ++i;
    }
  }
  return i;
}

}  // namespace

bool regex_uses_refused_syntax(std::string_view p) {
  size_t i = 0;
  bool after_quantifier = false;
  while (i < p.size()) {
    char c = p[i];
    if (c == '\\') {
      if (i + 1 >= p.size()) return false;  // the compiler reports it
      char e = p[i + 1];
      if ((e >= '1' && e <= '9') || e == 'g' || e == 'k' || e == 'K' || e == 'C') return true;
      if (e == 'Q') {
        size_t end = p.find("\\E", i + 2);
        i = end == std::string_view::npos ? p.size() : end + 2;
        after_quantifier = false;
        continue;
      }
      i += 2;
      after_quantifier = false;
      continue;
    }
    if (c == '[') {
      i = skip_class(p, i);
      after_quantifier = false;
      continue;
    }
    if (c == '(' && i + 1 < p.size()) {
      char n = p[i + 1];
      if (n == '*') return true;  // verbs and their alphabetic forms
      if (n == '?' && i + 2 < p.size()) {
        std::string_view rest = p.substr(i + 2);
        char r = rest[0];
        if (r == '=' || r == '!' || r == '>' || r == 'R' || r == '+' || r == '&' || r == '(' || r == 'C' ||
            is_digit(r)) {
          return true;
        }
        if (rest.starts_with("<=") || rest.starts_with("<!") || rest.starts_with("P>") ||
            rest.starts_with("P=")) {
          return true;
        }
        if (r == '-' && rest.size() > 1 && is_digit(rest[1])) return true;
      }
    }
    if (c == '+' && after_quantifier) return true;  // possessive
    after_quantifier = c == '*' || c == '+' || c == '?' || c == '}';
    // A lazy marker ends the quantifier.
    if (c == '?' && i > 0 && (p[i - 1] == '*' || p[i - 1] == '+' || p[i - 1] == '?' || p[i - 1] == '}')) {
      after_quantifier = false;
    }
    ++i;
  }
  return false;
}

size_t next_char_offset(std::string_view text, size_t at) {
  ++at;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

class RegexPattern {
 public:
  std::string source;
  bool caseless = false;
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  uint32_t captures = 0;

  RegexPattern() = default;
  RegexPattern(const RegexPattern&) = delete;
  RegexPattern& operator=(const RegexPattern&) = delete;
  ~RegexPattern() { reset(); }

  void reset() {
    if (data) pcre2_match_data_free(data);
    if (code) pcre2_code_free(code);
    data = nullptr;
    code = nullptr;
    source.clear();
  }
};

namespace {

// The matching context of the calling thread: limits and a bounded stack for
// compiled-to-machine-code patterns.
struct ThreadMatching {
  pcre2_compile_context* compile = nullptr;
  pcre2_match_context* match = nullptr;
  pcre2_jit_stack* jit_stack = nullptr;
  std::array<RegexPattern, 8> cache;
  size_t next_slot = 0;

  ThreadMatching() {
    compile = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(compile, PCRE2_NEWLINE_LF);
    pcre2_set_parens_nest_limit(compile, kNestLimit);
    match = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(match, kMatchLimit);
    pcre2_set_depth_limit(match, kDepthLimit);
    pcre2_set_heap_limit(match, kHeapLimitKiB);
    jit_stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
    if (jit_stack) pcre2_jit_stack_assign(match, nullptr, jit_stack);
  }
  ~ThreadMatching() {
    for (RegexPattern& p : cache) p.reset();
    if (jit_stack) pcre2_jit_stack_free(jit_stack);
    pcre2_match_context_free(match);
    pcre2_compile_context_free(compile);
  }
};

ThreadMatching& thread_matching() {
  thread_local ThreadMatching matching;
  return matching;
}

}  // namespace

size_t CompiledRegex::group_count() const { return pattern_->captures; }

size_t CompiledRegex::group_number(std::string_view name) const {
  std::string key(name);
  int n = pcre2_substring_number_from_name(pattern_->code, reinterpret_cast<PCRE2_SPTR>(key.c_str()));
  return n > 0 ? static_cast<size_t>(n) : 0;
}

CompiledRegex::Outcome CompiledRegex::match(std::string_view text, size_t from, RegexMatch& out) const {
  int rc = pcre2_match(pattern_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0,
                       pattern_->data, thread_matching().match);
  if (rc == PCRE2_ERROR_NOMATCH) return Outcome::NoMatch;
  if (rc < 0) return Outcome::Failed;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(pattern_->data);
  out.start = ovector[0];
  out.end = ovector[1];
  out.groups.resize(2 * pattern_->captures);
  for (uint32_t g = 1; g <= pattern_->captures; ++g) {
    bool set = static_cast<int>(g) < rc && ovector[2 * g] != PCRE2_UNSET;
    out.groups[2 * (g - 1)] = set ? ovector[2 * g] : std::string_view::npos;
    out.groups[2 * (g - 1) + 1] = set ? ovector[2 * g + 1] : std::string_view::npos;
  }
  return Outcome::Match;
}

core::CellResult<CompiledRegex> compile_regex(std::string_view pattern, bool caseless) {
  if (pattern.size() > kMaxRegexPatternBytes) return core::CellError::Value;
  ThreadMatching& matching = thread_matching();
  for (RegexPattern& cached : matching.cache) {
    if (cached.code && cached.caseless == caseless && cached.source == pattern) return CompiledRegex(&cached);
  }
  if (regex_uses_refused_syntax(pattern)) return core::CellError::Value;

  uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY |
                     PCRE2_NEVER_BACKSLASH_C | (caseless ? PCRE2_CASELESS : 0);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                                   &error, &error_offset, matching.compile);
  if (!code) return core::CellError::Value;
  size_t size = 0;
  if (pcre2_pattern_info(code, PCRE2_INFO_SIZE, &size) != 0 || size > kMaxCompiledBytes) {
    pcre2_code_free(code);
    return core::CellError::Value;
  }
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // falls back to interpreting when unavailable
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  if (!data) {
    pcre2_code_free(code);
    return core::CellError::Value;
  }
  RegexPattern& slot = matching.cache[matching.next_slot];
  matching.next_slot = (matching.next_slot + 1) % matching.cache.size();
  slot.reset();
  slot.source.assign(pattern);
  slot.caseless = caseless;
  slot.code = code;
  slot.data = data;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &slot.captures);
  return CompiledRegex(&slot);
}

}  // namespace functions
