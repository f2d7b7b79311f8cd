#define PCRE2_CODE_UNIT_WIDTH 0
#include "functions/text/regex_pattern.h"

#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "core/unicode_text.h"
#include "functions/text/regex_linear.h"

namespace functions {

namespace {

// Compiled patterns may take this much memory, and one match this much heap.
constexpr size_t kMaxCompiledBytes = 4u << 20;
constexpr uint32_t kHeapLimitKiB = 4096;
constexpr uint32_t kMatchLimit = 2'000'000;
constexpr uint32_t kDepthLimit = 100'000;
constexpr uint32_t kNestLimit = 100;

constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_BACKSLASH_C;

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

// Whether the "}" at `close` ends a counted repeat: "{n}", "{n,}" or
// "{n,m}". Any other brace is a literal character.
bool closes_counted_repeat(std::string_view p, size_t close) {
  size_t open = p.rfind('{', close);
  if (open == std::string_view::npos) return false;
  std::string_view inside = p.substr(open + 1, close - open - 1);
  size_t comma = inside.find(',');
  std::string_view low = inside.substr(0, comma);
  if (low.empty() || !std::all_of(low.begin(), low.end(), is_digit)) return false;
  if (comma == std::string_view::npos) return true;
  std::string_view high = inside.substr(comma + 1);
  return std::all_of(high.begin(), high.end(), is_digit);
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
      // A braced argument (\p{Han}, \x{41}, \o{101}, \N{U+41}) belongs to
      // the escape: its closing brace is no quantifier.
      if ((e == 'p' || e == 'P' || e == 'x' || e == 'o' || e == 'N') && i < p.size() && p[i] == '{') {
        size_t close = p.find('}', i);
        i = close == std::string_view::npos ? p.size() : close + 1;
      }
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
    after_quantifier = c == '*' || c == '+' || c == '?' || (c == '}' && closes_counted_repeat(p, i));
    // A lazy marker ends the quantifier.
    if (c == '?' && i > 0 && (p[i - 1] == '*' || p[i - 1] == '+' || p[i - 1] == '?' || p[i - 1] == '}')) {
      after_quantifier = false;
    }
    ++i;
  }
  return false;
}

void DecodedText::decode(std::string_view text) {
  if (!bytes.empty() && text == source) return;
  source.assign(text);
  chars.clear();
  bytes.clear();
  for (size_t pos = 0; pos < text.size();) {
    bytes.push_back(pos);
    chars.push_back(core::utf8_next(text, pos));
  }
  bytes.push_back(text.size());
}

void DecodedText::clear() {
  source.clear();
  chars.clear();
  bytes.clear();
}

size_t DecodedText::index_at(size_t from) const {
  return size_t(std::lower_bound(bytes.begin(), bytes.end(), from) - bytes.begin());
}

size_t next_char_offset(std::string_view text, size_t at) {
  ++at;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

namespace detail {

// The library's types and calls in one code unit width W.
#define VARNELL_PCRE2_UNITS(W)                                                     \
  using Code = pcre2_code_##W;                                                     \
  using MatchData = pcre2_match_data_##W;                                          \
  using CompileContext = pcre2_compile_context_##W;                                \
  using MatchContext = pcre2_match_context_##W;                                    \
  using JitStack = pcre2_jit_stack_##W;                                            \
  using Unit = PCRE2_UCHAR##W;                                                     \
  static constexpr auto compile = pcre2_compile_##W;                               \
  static constexpr auto code_free = pcre2_code_free_##W;                           \
  static constexpr auto jit_compile = pcre2_jit_compile_##W;                       \
  static constexpr auto pattern_info = pcre2_pattern_info_##W;                     \
  static constexpr auto match = pcre2_match_##W;                                   \
  static constexpr auto ovector = pcre2_get_ovector_pointer_##W;                   \
  static constexpr auto number_from_name = pcre2_substring_number_from_name_##W;   \
  static constexpr auto data_create = pcre2_match_data_create_from_pattern_##W;    \
  static constexpr auto data_free = pcre2_match_data_free_##W;                     \
  static constexpr auto compile_context_create = pcre2_compile_context_create_##W; \
  static constexpr auto compile_context_free = pcre2_compile_context_free_##W;     \
  static constexpr auto set_newline = pcre2_set_newline_##W;                       \
  static constexpr auto set_nest_limit = pcre2_set_parens_nest_limit_##W;          \
  static constexpr auto match_context_create = pcre2_match_context_create_##W;     \
  static constexpr auto match_context_free = pcre2_match_context_free_##W;         \
  static constexpr auto set_match_limit = pcre2_set_match_limit_##W;               \
  static constexpr auto set_depth_limit = pcre2_set_depth_limit_##W;               \
  static constexpr auto set_heap_limit = pcre2_set_heap_limit_##W;                 \
  static constexpr auto jit_stack_create = pcre2_jit_stack_create_##W;             \
  static constexpr auto jit_stack_assign = pcre2_jit_stack_assign_##W;             \
  static constexpr auto jit_stack_free = pcre2_jit_stack_free_##W;

// UTF-8 serves every pattern that fits its compiled-size limit; UTF-32, whose
// links are wider, serves longer ones.
struct Utf8Units {
  VARNELL_PCRE2_UNITS(8)
  // Text that is not UTF-8 is matched as far as it is valid.
  static constexpr uint32_t kOptions = kCompileOptions | PCRE2_MATCH_INVALID_UTF;
};

struct Utf32Units {
  VARNELL_PCRE2_UNITS(32)
  // The text is decoded first, so every code unit is a valid character.
  static constexpr uint32_t kOptions = kCompileOptions;
};

#undef VARNELL_PCRE2_UNITS

// Compile and match contexts of one width, with the limits every pattern
// runs under and a bounded stack for patterns compiled to machine code.
template <typename Units>
struct Contexts {
  typename Units::CompileContext* compile = nullptr;
  typename Units::MatchContext* match = nullptr;
  typename Units::JitStack* jit_stack = nullptr;

  Contexts() {
    compile = Units::compile_context_create(nullptr);
    Units::set_newline(compile, PCRE2_NEWLINE_LF);
    Units::set_nest_limit(compile, kNestLimit);
    match = Units::match_context_create(nullptr);
    Units::set_match_limit(match, kMatchLimit);
    Units::set_depth_limit(match, kDepthLimit);
    Units::set_heap_limit(match, kHeapLimitKiB);
    jit_stack = Units::jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
    if (jit_stack) Units::jit_stack_assign(match, nullptr, jit_stack);
  }
  Contexts(const Contexts&) = delete;
  Contexts& operator=(const Contexts&) = delete;
  ~Contexts() {
    if (jit_stack) Units::jit_stack_free(jit_stack);
    Units::match_context_free(match);
    Units::compile_context_free(compile);
  }
};

// A compiled pattern of one width with its match data.
template <typename Units>
struct Compiled {
  typename Units::Code* code = nullptr;
  typename Units::MatchData* data = nullptr;

  void reset() {
    if (data) Units::data_free(data);
    if (code) Units::code_free(code);
    data = nullptr;
    code = nullptr;
  }

  // 0 on success, else the library's error code (PCRE2_ERROR_NOMEMORY for a
  // compiled form over the size limit).
  int build(const typename Units::Unit* units, size_t length, bool caseless, Contexts<Units>& contexts) {
    int error = 0;
    PCRE2_SIZE error_offset = 0;
    code = Units::compile(units, length, Units::kOptions | (caseless ? PCRE2_CASELESS : 0), &error,
                          &error_offset, contexts.compile);
    if (!code) return error;
    size_t size = 0;
    if (Units::pattern_info(code, PCRE2_INFO_SIZE, &size) != 0 || size > kMaxCompiledBytes) {
      reset();
      return PCRE2_ERROR_NOMEMORY;
    }
    Units::jit_compile(code, PCRE2_JIT_COMPLETE);  // falls back to interpreting when unavailable
    data = Units::data_create(code, nullptr);
    if (!data) {
      reset();
      return PCRE2_ERROR_NOMEMORY;
    }
    return 0;
  }

  uint32_t capture_count() const {
    uint32_t count = 0;
    Units::pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
    return count;
  }

  // Runs one match from code unit `from`; the library's return code, with
  // the ovector in `data`.
  int run(const typename Units::Unit* units, size_t length, size_t from, Contexts<Units>& contexts) const {
    return Units::match(code, units, length, from, 0, data, contexts.match);
  }
};

}  // namespace detail

using detail::Compiled;
using detail::Contexts;
using detail::Utf32Units;
using detail::Utf8Units;

class RegexPattern {
 public:
  std::string source;
  bool caseless = false;
  uint32_t captures = 0;
  Compiled<Utf8Units> narrow;
  Compiled<Utf32Units> wide;
  // The text the wide form last matched, decoded, with the byte offset where
  // each character starts (and the text's length at the end).
  DecodedText wide_subject;
  // The linear matcher, made the first time the backtracking one gives up
  // at its limits on this pattern and used for it from then on.
  std::unique_ptr<LinearRegex> linear;
  bool linear_tried = false;

  RegexPattern() = default;
  RegexPattern(const RegexPattern&) = delete;
  RegexPattern& operator=(const RegexPattern&) = delete;
  ~RegexPattern() { reset(); }

  bool compiled() const { return narrow.code || wide.code; }

  void reset() {
    narrow.reset();
    wide.reset();
    source.clear();
    linear.reset();
    linear_tried = false;
    wide_subject.clear();
  }
};

namespace {

// The per-thread state: contexts of both widths (the wide ones made on first
// use) and a small cache of compiled patterns.
struct ThreadMatching {
  Contexts<Utf8Units> narrow;
  std::unique_ptr<Contexts<Utf32Units>> wide;
  std::array<RegexPattern, 8> cache;
  size_t next_slot = 0;

  Contexts<Utf32Units>& wide_contexts() {
    if (!wide) wide = std::make_unique<Contexts<Utf32Units>>();
    return *wide;
  }
  ~ThreadMatching() {
    for (RegexPattern& p : cache) p.reset();
  }
};

ThreadMatching& thread_matching() {
  thread_local ThreadMatching matching;
  return matching;
}

std::u32string decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) out.push_back(core::utf8_next(text, pos));
  return out;
}

// Copies a match's ovector into byte offsets, mapping each code unit offset
// through `byte_at`.
template <typename ByteAt>
void read_match(const PCRE2_SIZE* ovector, int rc, uint32_t captures, ByteAt byte_at, RegexMatch& out) {
  out.start = byte_at(ovector[0]);
  out.end = byte_at(ovector[1]);
  out.groups.resize(2 * captures);
  for (uint32_t g = 1; g <= captures; ++g) {
    bool set = static_cast<int>(g) < rc && ovector[2 * g] != PCRE2_UNSET;
    out.groups[2 * (g - 1)] = set ? byte_at(ovector[2 * g]) : std::string_view::npos;
    out.groups[2 * (g - 1) + 1] = set ? byte_at(ovector[2 * g + 1]) : std::string_view::npos;
  }
}

}  // namespace

size_t CompiledRegex::group_count() const { return pattern_->captures; }

size_t CompiledRegex::group_number(std::string_view name) const {
  int n = 0;
  if (pattern_->narrow.code) {
    std::string key(name);
    n = Utf8Units::number_from_name(pattern_->narrow.code, reinterpret_cast<PCRE2_SPTR8>(key.c_str()));
  } else {
    std::u32string key = decode(name);
    n = Utf32Units::number_from_name(pattern_->wide.code, reinterpret_cast<PCRE2_SPTR32>(key.c_str()));
  }
  return n > 0 ? static_cast<size_t>(n) : 0;
}

namespace {

bool gave_up_at_a_limit(int rc) {
  return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
         rc == PCRE2_ERROR_JIT_STACKLIMIT || rc == PCRE2_ERROR_NOMEMORY;
}

// Steps of the linear matcher's program: a pattern at the length limit
// fits many times over.
constexpr size_t kMaxLinearSteps = 1u << 20;

}  // namespace

// The backtracking matcher gave up: the linear one answers instead, for
// this call and every later one on the pattern.
CompiledRegex::Outcome CompiledRegex::match_linearly(std::string_view text, size_t from,
                                                     RegexMatch& out) const {
  RegexPattern& p = *pattern_;
  if (!p.linear_tried) {
    p.linear_tried = true;
    p.linear = LinearRegex::compile(p.source, p.caseless, kMaxLinearSteps);
    if (p.linear && p.linear->group_count() != p.captures) p.linear.reset();
  }
  if (!p.linear) return Outcome::Failed;
  return p.linear->match(text, from, out) ? Outcome::Match : Outcome::NoMatch;
}

CompiledRegex::Outcome CompiledRegex::match(std::string_view text, size_t from, RegexMatch& out) const {
  ThreadMatching& matching = thread_matching();
  if (pattern_->linear) return match_linearly(text, from, out);
  if (pattern_->narrow.code) {
    const Compiled<Utf8Units>& narrow = pattern_->narrow;
    int rc = narrow.run(reinterpret_cast<PCRE2_SPTR8>(text.data()), text.size(), from, matching.narrow);
    if (rc == PCRE2_ERROR_NOMATCH) return Outcome::NoMatch;
    if (gave_up_at_a_limit(rc)) return match_linearly(text, from, out);
    if (rc < 0) return Outcome::Failed;
    read_match(
        Utf8Units::ovector(narrow.data), rc, pattern_->captures, [](size_t at) { return at; }, out);
    return Outcome::Match;
  }
  DecodedText& subject = pattern_->wide_subject;
  subject.decode(text);
  const std::vector<size_t>& bytes = subject.bytes;
  const Compiled<Utf32Units>& wide = pattern_->wide;
  int rc = wide.run(reinterpret_cast<PCRE2_SPTR32>(subject.chars.data()), subject.chars.size(),
                    subject.index_at(from), matching.wide_contexts());
  if (rc == PCRE2_ERROR_NOMATCH) return Outcome::NoMatch;
  if (gave_up_at_a_limit(rc)) return match_linearly(text, from, out);
  if (rc < 0) return Outcome::Failed;
  read_match(
      Utf32Units::ovector(wide.data), rc, pattern_->captures, [&](size_t at) { return bytes[at]; }, out);
  return Outcome::Match;
}

core::CellResult<CompiledRegex> compile_regex(std::string_view pattern, bool caseless) {
  if (pattern.size() > kMaxRegexPatternBytes) return core::CellError::Value;
  ThreadMatching& matching = thread_matching();
  for (RegexPattern& cached : matching.cache) {
    if (cached.compiled() && cached.caseless == caseless && cached.source == pattern)
      return CompiledRegex(&cached);
  }
  if (regex_uses_refused_syntax(pattern)) return core::CellError::Value;

  RegexPattern& slot = matching.cache[matching.next_slot];
  slot.reset();
  int error = slot.narrow.build(reinterpret_cast<PCRE2_SPTR8>(pattern.data()), pattern.size(), caseless,
                                matching.narrow);
  if (error == PCRE2_ERROR_PATTERN_TOO_LARGE) {
    // The narrow form's links cannot span a long pattern; the wide form's can.
    std::u32string units = decode(pattern);
    error = slot.wide.build(reinterpret_cast<PCRE2_SPTR32>(units.data()), units.size(), caseless,
                            matching.wide_contexts());
  }
  if (error != 0) return core::CellError::Value;
  matching.next_slot = (matching.next_slot + 1) % matching.cache.size();
  slot.source.assign(pattern);
  slot.caseless = caseless;
  slot.captures = slot.narrow.code ? slot.narrow.capture_count() : slot.wide.capture_count();
  return CompiledRegex(&slot);
}

}  // namespace functions
