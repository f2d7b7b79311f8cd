#include "functions/text/regex_linear.h"

#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "core/unicode_text.h"

namespace functions {

namespace {

constexpr uint32_t kUnbounded = UINT32_MAX;
// Counted repeats above this are refused, as the backtracking matcher does.
constexpr uint32_t kMaxRepeat = 65535;
// The two thread lists with their groups may take this much memory.
constexpr size_t kMaxMatchingBytes = 4u << 20;

// ---- Character sets ---------------------------------------------------------------

struct CharSet {
  icu::UnicodeSet set;
  std::array<uint64_t, 2> ascii{};

  explicit CharSet(icu::UnicodeSet s) : set(std::move(s)) {
    set.removeAllStrings();
    set.freeze();
    for (uint32_t c = 0; c < 128; ++c)
      if (set.contains(UChar32(c))) ascii[c >> 6] |= uint64_t{1} << (c & 63);
  }
  bool contains(char32_t c) const {
    if (c < 128) return (ascii[c >> 6] >> (c & 63)) & 1;
    return set.contains(UChar32(c));
  }
};

std::optional<icu::UnicodeSet> icu_set(std::u16string_view pattern) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeSet set(icu::UnicodeString(false, pattern.data(), int32_t(pattern.size())), status);
  if (U_FAILURE(status)) return std::nullopt;
  return set;
}

std::optional<icu::UnicodeSet> icu_set(std::string_view ascii_pattern) {
  std::u16string wide(ascii_pattern.begin(), ascii_pattern.end());
  return icu_set(std::u16string_view(wide));
}

icu::UnicodeSet horizontal_space() {
  icu::UnicodeSet s;
  for (char32_t c : {0x09, 0x20, 0xA0, 0x1680, 0x180E, 0x202F, 0x205F, 0x3000}) s.add(UChar32(c));
  s.add(0x2000, 0x200A);
  return s;
}

icu::UnicodeSet vertical_space() {
  icu::UnicodeSet s(0x0A, 0x0D);
  s.add(0x85);
  s.add(0x2028, 0x2029);
  return s;
}

// The classes as the backtracking matcher has them with Unicode properties.
icu::UnicodeSet digit_class() { return *icu_set("[\\p{Nd}]"); }
icu::UnicodeSet word_class() { return *icu_set("[\\p{L}\\p{N}_]"); }
icu::UnicodeSet space_class() {
  icu::UnicodeSet s = *icu_set("[\\p{Z}]");
  s.addAll(horizontal_space());
  s.addAll(vertical_space());
  return s;
}

icu::UnicodeSet complement(icu::UnicodeSet s) {
  s.complement();
  return s;
}

// \p{...}: general categories, scripts and the matcher's own composites.
std::optional<icu::UnicodeSet> property_class(std::string name) {
  bool negated = !name.empty() && name[0] == '^';
  if (negated) name.erase(0, 1);
  std::optional<icu::UnicodeSet> set;
  if (name == "Any") {
    set = icu::UnicodeSet(0, 0x10FFFF);
  } else if (name == "L&" || name == "LC") {
    set = icu_set("[\\p{Lu}\\p{Ll}\\p{Lt}]");
  } else if (name == "Xan") {
    set = icu_set("[\\p{L}\\p{N}]");
  } else if (name == "Xwd") {
    set = word_class();
  } else if (name == "Xsp" || name == "Xps") {
    set = space_class();
  } else {
    for (char c : name)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ' || c == '-' || c == '=' ||
            c == ':'))
        return std::nullopt;
    set = icu_set("[\\p{" + name + "}]");
  }
  if (!set) return std::nullopt;
  return negated ? complement(*set) : *set;
}

std::optional<icu::UnicodeSet> posix_class(std::string_view name) {
  if (name == "alpha") return icu_set("[\\p{L}]");
  if (name == "digit") return digit_class();
  if (name == "alnum") return icu_set("[\\p{L}\\p{N}]");
  if (name == "space") return space_class();
  if (name == "word") return word_class();
  if (name == "lower") return icu_set("[\\p{Ll}]");
  if (name == "upper") return icu_set("[\\p{Lu}]");
  if (name == "blank") return horizontal_space();
  if (name == "cntrl") return icu_set("[\\p{Cc}]");
  if (name == "xdigit") return icu_set("[0-9A-Fa-f]");
  if (name == "punct") return icu_set("[\\p{P}]");
  if (name == "graph") return icu_set("[^\\p{Z}\\p{C}]");
  if (name == "print") return icu_set("[^\\p{C}]");
  if (name == "ascii") return icu::UnicodeSet(0, 127);
  return std::nullopt;
}

void close_over_case(icu::UnicodeSet& s) {
  s.closeOver(USET_CASE_INSENSITIVE);
  s.removeAllStrings();
}

// ---- Syntax tree -------------------------------------------------------------------

enum class Assert : uint8_t {
  TextStart,          // \A, ^ on one line
  LineStart,          // ^ across lines
  TextEnd,            // \z, $ on one line
  LineEnd,            // $ across lines
  EndOrFinalNewline,  // \Z
  WordBoundary,
  NotWordBoundary,
};

struct Node {
  enum class Kind : uint8_t { Empty, Char, Set, Dot, Concat, Alternate, Repeat, Group, Assert };
  Kind kind = Kind::Empty;
  char32_t ch = 0;
  uint32_t set = 0;      // Set: index into the program's sets
  bool dot_all = false;  // Dot
  uint32_t min = 0, max = 0;
  bool greedy = true;
  int group = -1;  // Group: capture number, -1 for none
  Assert assertion = Assert::TextStart;
  std::vector<Node> children;
};

struct Flags {
  bool caseless = false;
  bool multiline = false;
  bool dot_all = false;
  bool extended = false;
};

// Reads a pattern into a tree; fails on syntax outside what the linear
// matcher follows.
class Parser {
 public:
  Parser(std::u32string pattern, std::vector<CharSet>& sets) : p_(std::move(pattern)), sets_(sets) {}

  std::optional<Node> parse(bool caseless) {
    Flags flags;
    flags.caseless = caseless;
    std::optional<Node> tree = alternation(flags, 0);
    if (!tree || at_ != p_.size()) return std::nullopt;
    return tree;
  }
  int groups() const { return groups_; }

 private:
  static constexpr size_t kMaxDepth = 100;

  bool more() const { return at_ < p_.size(); }
  char32_t peek(size_t ahead = 0) const { return at_ + ahead < p_.size() ? p_[at_ + ahead] : 0; }

  void skip_extended(const Flags& flags) {
    if (!flags.extended) return;
    while (more()) {
      char32_t c = peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        ++at_;
      } else if (c == '#') {
        while (more() && peek() != '\n') ++at_;
      } else {
        break;
      }
    }
  }

  uint32_t add_set(icu::UnicodeSet s, const Flags& flags) {
    if (flags.caseless) close_over_case(s);
    sets_.emplace_back(std::move(s));
    return uint32_t(sets_.size() - 1);
  }

  Node char_node(char32_t c, const Flags& flags) {
    Node n;
    if (flags.caseless) {
      icu::UnicodeSet s{UChar32(c), UChar32(c)};
      close_over_case(s);
      if (s.size() > 1) {
        n.kind = Node::Kind::Set;
        sets_.emplace_back(std::move(s));
        n.set = uint32_t(sets_.size() - 1);
        return n;
      }
    }
    n.kind = Node::Kind::Char;
    n.ch = c;
    return n;
  }

  Node set_node(icu::UnicodeSet s, const Flags& flags) {
    Node n;
    n.kind = Node::Kind::Set;
    n.set = add_set(std::move(s), flags);
    return n;
  }

  std::optional<Node> alternation(Flags flags, size_t depth) {
    if (depth > kMaxDepth) return std::nullopt;
    Node alt;
    alt.kind = Node::Kind::Alternate;
    while (true) {
      std::optional<Node> branch = concat(flags, depth);
      if (!branch) return std::nullopt;
      alt.children.push_back(std::move(*branch));
      if (more() && peek() == '|') {
        ++at_;
        continue;
      }
      break;
    }
    if (alt.children.size() == 1) return std::move(alt.children.front());
    return alt;
  }

  std::optional<Node> concat(Flags& flags, size_t depth) {
    Node seq;
    seq.kind = Node::Kind::Concat;
    while (true) {
      skip_extended(flags);
      if (!more() || peek() == '|' || peek() == ')') break;
      // An inline flag group changes the flags for the rest of this group.
      if (peek() == '(' && peek(1) == '?' && inline_flags_ahead()) {
        if (!read_inline_flags(flags)) return std::nullopt;
        continue;
      }
      // A quoted run is its characters one by one: a quantifier after it
      // repeats the last.
      if (peek() == '\\' && peek(1) == 'Q') {
        at_ += 2;
        std::vector<char32_t> quoted;
        while (more() && !(peek() == '\\' && peek(1) == 'E')) quoted.push_back(p_[at_++]);
        if (more()) at_ += 2;
        if (quoted.empty()) continue;
        for (size_t i = 0; i + 1 < quoted.size(); ++i) seq.children.push_back(char_node(quoted[i], flags));
        std::optional<Node> last = quantified(char_node(quoted.back(), flags), flags);
        if (!last) return std::nullopt;
        seq.children.push_back(std::move(*last));
        continue;
      }
      std::optional<Node> atom = this->atom(flags, depth);
      if (!atom) return std::nullopt;
      skip_extended(flags);
      std::optional<Node> repeated = quantified(std::move(*atom), flags);
      if (!repeated) return std::nullopt;
      seq.children.push_back(std::move(*repeated));
    }
    if (seq.children.size() == 1) return std::move(seq.children.front());
    return seq;
  }

  // "(?" then flag letters and ")": flags alone, not "(?i:...)".
  bool inline_flags_ahead() const {
    for (size_t i = at_ + 2; i < p_.size(); ++i) {
      char32_t c = p_[i];
      if (c == ')') return i > at_ + 2;
      if (!(c == 'i' || c == 'm' || c == 's' || c == 'x' || c == '-')) return false;
    }
    return false;
  }

  bool read_inline_flags(Flags& flags) {
    at_ += 2;
    bool on = true;
    while (more() && peek() != ')') {
      char32_t c = p_[at_++];
      if (c == '-') {
        on = false;
      } else if (c == 'i') {
        flags.caseless = on;
      } else if (c == 'm') {
        flags.multiline = on;
      } else if (c == 's') {
        flags.dot_all = on;
      } else if (c == 'x') {
        flags.extended = on;
      } else {
        return false;
      }
    }
    if (!more()) return false;
    ++at_;
    return true;
  }

  std::optional<uint32_t> number() {
    size_t start = at_;
    uint64_t value = 0;
    while (more() && peek() >= '0' && peek() <= '9') {
      value = value * 10 + (p_[at_++] - '0');
      if (value > kMaxRepeat) return std::nullopt;
    }
    if (at_ == start) return std::nullopt;
    return uint32_t(value);
  }

  // {n}, {n,} or {n,m} at the cursor; the cursor stays when it is none.
  bool counted(uint32_t& min, uint32_t& max) {
    const size_t start = at_;
    ++at_;
    std::optional<uint32_t> low = number();
    if (low && more() && peek() == '}') {
      ++at_;
      min = max = *low;
      return true;
    }
    if (low && more() && peek() == ',') {
      ++at_;
      if (more() && peek() == '}') {
        ++at_;
        min = *low;
        max = kUnbounded;
        return true;
      }
      std::optional<uint32_t> high = number();
      if (high && more() && peek() == '}' && *high >= *low) {
        ++at_;
        min = *low;
        max = *high;
        return true;
      }
    }
    at_ = start;
    return false;
  }

  std::optional<Node> quantified(Node atom, const Flags& flags) {
    while (more()) {
      uint32_t min = 0, max = 0;
      char32_t c = peek();
      if (c == '*') {
        ++at_;
        max = kUnbounded;
      } else if (c == '+') {
        ++at_;
        min = 1;
        max = kUnbounded;
      } else if (c == '?') {
        ++at_;
        max = 1;
      } else if (c == '{' && counted(min, max)) {
      } else {
        break;
      }
      bool greedy = true;
      if (more() && peek() == '?') {
        ++at_;
        greedy = false;
      } else if (more() && peek() == '+') {
        return std::nullopt;  // possessive
      }
      if (atom.kind == Node::Kind::Assert) return std::nullopt;
      Node r;
      r.kind = Node::Kind::Repeat;
      r.min = min;
      r.max = max;
      r.greedy = greedy;
      r.children.push_back(std::move(atom));
      atom = std::move(r);
      skip_extended(flags);
    }
    return atom;
  }

  std::optional<Node> atom(const Flags& flags, size_t depth) {
    char32_t c = p_[at_++];
    switch (c) {
      case '(':
        return group(flags, depth);
      case '[':
        return char_class(flags);
      case '.': {
        Node n;
        n.kind = Node::Kind::Dot;
        n.dot_all = flags.dot_all;
        return n;
      }
      case '^': {
        Node n;
        n.kind = Node::Kind::Assert;
        n.assertion = flags.multiline ? Assert::LineStart : Assert::TextStart;
        return n;
      }
      case '$': {
        Node n;
        n.kind = Node::Kind::Assert;
        n.assertion = flags.multiline ? Assert::LineEnd : Assert::TextEnd;
        return n;
      }
      case '\\':
        return escape(flags);
      case '*':
      case '+':
      case '?':
        return std::nullopt;  // nothing to repeat
      default:
        return char_node(c, flags);
    }
  }

  std::optional<Node> group(const Flags& outer, size_t depth) {
    Flags flags = outer;
    int number = -1;
    if (more() && peek() == '?') {
      ++at_;
      char32_t c = more() ? p_[at_] : 0;
      if (c == ':') {
        ++at_;
      } else if (c == '#') {
        while (more() && peek() != ')') ++at_;
        if (!more()) return std::nullopt;
        ++at_;
        return Node{};
      } else if (c == '<' || c == '\'' || (c == 'P' && peek(1) == '<')) {
        if (c == 'P') ++at_;
        const char32_t close = p_[at_++] == '\'' ? '\'' : '>';
        size_t start = at_;
        while (more() && peek() != close) ++at_;
        if (!more() || at_ == start) return std::nullopt;
        ++at_;
        number = ++groups_;
      } else {
        // Flags scoped to the group: (?i:...).
        bool on = true;
        while (more() && peek() != ':') {
          char32_t f = p_[at_++];
          if (f == '-') {
            on = false;
          } else if (f == 'i') {
            flags.caseless = on;
          } else if (f == 'm') {
            flags.multiline = on;
          } else if (f == 's') {
            flags.dot_all = on;
          } else if (f == 'x') {
            flags.extended = on;
          } else {
            return std::nullopt;
          }
        }
        if (!more()) return std::nullopt;
        ++at_;
      }
    } else {
      number = ++groups_;
    }
    std::optional<Node> inner = alternation(flags, depth + 1);
    if (!inner || !more() || peek() != ')') return std::nullopt;
    ++at_;
    Node g;
    g.kind = Node::Kind::Group;
    g.group = number;
    g.children.push_back(std::move(*inner));
    return g;
  }

  // A hexadecimal or octal number of an escape; braced when `braced`.
  std::optional<char32_t> radix_number(int radix, size_t max_digits, bool braced) {
    uint32_t value = 0;
    size_t digits = 0;
    while (more() && digits < max_digits) {
      char32_t c = peek();
      int d = c >= '0' && c <= '9'                  ? int(c - '0')
              : radix == 16 && c >= 'a' && c <= 'f' ? int(c - 'a' + 10)
              : radix == 16 && c >= 'A' && c <= 'F' ? int(c - 'A' + 10)
                                                    : -1;
      if (d < 0 || d >= radix) break;
      value = value * uint32_t(radix) + uint32_t(d);
      if (value > 0x10FFFF) return std::nullopt;
      ++at_;
      ++digits;
    }
    if (braced) {
      if (!more() || peek() != '}' || digits == 0) return std::nullopt;
      ++at_;
    }
    return char32_t(value);
  }

  // The escape after a backslash as one character, a set, or (outside a
  // class) an assertion.
  struct Escaped {
    std::optional<char32_t> ch;
    std::optional<icu::UnicodeSet> set;
    std::optional<Assert> assertion;
  };

  std::optional<Escaped> read_escape(bool in_class) {
    if (!more()) return std::nullopt;
    char32_t c = p_[at_++];
    Escaped e;
    switch (c) {
      case 'd':
        e.set = digit_class();
        return e;
      case 'D':
        e.set = complement(digit_class());
        return e;
      case 'w':
        e.set = word_class();
        return e;
      case 'W':
        e.set = complement(word_class());
        return e;
      case 's':
        e.set = space_class();
        return e;
      case 'S':
        e.set = complement(space_class());
        return e;
      case 'h':
        e.set = horizontal_space();
        return e;
      case 'H':
        e.set = complement(horizontal_space());
        return e;
      case 'v':
        e.set = vertical_space();
        return e;
      case 'V':
        e.set = complement(vertical_space());
        return e;
      case 'N':
        if (in_class || (more() && peek() == '{')) return std::nullopt;
        e.set = complement(icu::UnicodeSet('\n', '\n'));
        return e;
      case 'p':
      case 'P': {
        std::string name;
        if (more() && peek() == '{') {
          ++at_;
          while (more() && peek() != '}') {
            if (p_[at_] > 0x7F) return std::nullopt;
            name.push_back(char(p_[at_++]));
          }
          if (!more()) return std::nullopt;
          ++at_;
        } else if (more() && p_[at_] < 0x80) {
          name.push_back(char(p_[at_++]));
        } else {
          return std::nullopt;
        }
        std::optional<icu::UnicodeSet> set = property_class(name);
        if (!set) return std::nullopt;
        e.set = c == 'P' ? complement(*set) : *set;
        return e;
      }
      case 'x': {
        std::optional<char32_t> v =
            more() && peek() == '{' ? (++at_, radix_number(16, 8, true)) : radix_number(16, 2, false);
        if (!v) return std::nullopt;
        e.ch = *v;
        return e;
      }
      case 'o': {
        if (!more() || peek() != '{') return std::nullopt;
        ++at_;
        std::optional<char32_t> v = radix_number(8, 11, true);
        if (!v) return std::nullopt;
        e.ch = *v;
        return e;
      }
      case '0': {
        std::optional<char32_t> v = radix_number(8, 2, false);
        e.ch = v.value_or(0);
        return e;
      }
      case 'n':
        e.ch = '\n';
        return e;
      case 'r':
        e.ch = '\r';
        return e;
      case 't':
        e.ch = '\t';
        return e;
      case 'f':
        e.ch = '\f';
        return e;
      case 'e':
        e.ch = 0x1B;
        return e;
      case 'a':
        e.ch = 0x07;
        return e;
      case 'c': {
        if (!more() || p_[at_] > 0x7F) return std::nullopt;
        char32_t x = p_[at_++];
        if (x >= 'a' && x <= 'z') x -= 32;
        e.ch = x ^ 0x40;
        return e;
      }
      case 'b':
        if (in_class) {
          e.ch = 0x08;
        } else {
          e.assertion = Assert::WordBoundary;
        }
        return e;
      case 'B':
        if (in_class) return std::nullopt;
        e.assertion = Assert::NotWordBoundary;
        return e;
      case 'A':
        if (in_class) return std::nullopt;
        e.assertion = Assert::TextStart;
        return e;
      case 'z':
        if (in_class) return std::nullopt;
        e.assertion = Assert::TextEnd;
        return e;
      case 'Z':
        if (in_class) return std::nullopt;
        e.assertion = Assert::EndOrFinalNewline;
        return e;
      default:
        // An escaped letter or digit not named above means something this
        // matcher does not follow; any other character stands for itself.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return std::nullopt;
        e.ch = c;
        return e;
    }
  }

  std::optional<Node> escape(const Flags& flags) {
    std::optional<Escaped> e = read_escape(false);
    if (!e) return std::nullopt;
    if (e->assertion) {
      Node n;
      n.kind = Node::Kind::Assert;
      n.assertion = *e->assertion;
      return n;
    }
    if (e->set) return set_node(std::move(*e->set), flags);
    return char_node(*e->ch, flags);
  }

  std::optional<Node> char_class(const Flags& flags) {
    bool negated = false;
    if (more() && peek() == '^') {
      negated = true;
      ++at_;
    }
    icu::UnicodeSet set;
    bool first = true;
    while (true) {
      if (!more()) return std::nullopt;
      char32_t c = peek();
      if (c == ']' && !first) {
        ++at_;
        break;
      }
      first = false;
      if (c == '[' && peek(1) == ':') {
        size_t close = p_.find(U":]", at_ + 2);
        if (close == std::u32string::npos) return std::nullopt;
        std::string name;
        for (size_t i = at_ + 2; i < close; ++i) name.push_back(char(p_[i]));
        at_ = close + 2;
        bool posix_negated = !name.empty() && name[0] == '^';
        if (posix_negated) name.erase(0, 1);
        std::optional<icu::UnicodeSet> s = posix_class(name);
        if (!s) return std::nullopt;
        set.addAll(posix_negated ? complement(*s) : *s);
        continue;
      }
      std::optional<char32_t> low;
      if (c == '\\') {
        ++at_;
        if (more() && peek() == 'Q') {
          ++at_;
          while (more() && !(peek() == '\\' && peek(1) == 'E')) set.add(UChar32(p_[at_++]));
          if (more()) at_ += 2;
          continue;
        }
        if (more() && peek() == 'E') {
          ++at_;
          continue;
        }
        std::optional<Escaped> e = read_escape(true);
        if (!e || e->assertion) return std::nullopt;
        if (e->set) {
          set.addAll(*e->set);
          continue;
        }
        low = e->ch;
      } else {
        ++at_;
        low = c;
      }
      // A range: low-high, where a "-" before "]" is itself.
      if (more() && peek() == '-' && peek(1) != ']' && at_ + 1 < p_.size()) {
        size_t back = at_;
        ++at_;
        std::optional<char32_t> high;
        if (peek() == '\\') {
          ++at_;
          std::optional<Escaped> e = read_escape(true);
          if (!e || e->assertion) return std::nullopt;
          if (e->set) {
            at_ = back;  // "a-\d": the "-" is itself
          } else {
            high = e->ch;
          }
        } else if (peek() == '[') {
          at_ = back;
        } else {
          high = p_[at_++];
        }
        if (high) {
          if (*high < *low) return std::nullopt;
          set.add(UChar32(*low), UChar32(*high));
          continue;
        }
      }
      set.add(UChar32(*low));
    }
    if (flags.caseless) close_over_case(set);
    if (negated) set.complement();
    sets_.emplace_back(std::move(set));
    Node n;
    n.kind = Node::Kind::Set;
    n.set = uint32_t(sets_.size() - 1);
    return n;
  }

  std::u32string p_;
  size_t at_ = 0;
  int groups_ = 0;
  std::vector<CharSet>& sets_;
};

// ---- Program -----------------------------------------------------------------------

enum class Op : uint8_t { Char, Set, Any, AnyButNewline, Split, Jmp, Save, Progress, Assert, Match };

struct Inst {
  Op op;
  // Char: the character; Set: its index; Split, Jmp: the preferred target;
  // Save, Progress: the slot.
  uint32_t a = 0;
  // Split: the other target; Progress: the loop's exit; Assert: the kind.
  uint32_t b = 0;
};

}  // namespace

class LinearProgram {
 public:
  std::vector<Inst> code;
  std::vector<CharSet> sets;
  size_t groups = 0;  // capture groups, the whole match not counted
  size_t loops = 0;   // unbounded repeats, each with a slot for where its pass began
  size_t max_instructions = 0;

  size_t group_slots() const { return 2 * (groups + 1); }
  size_t slots() const { return group_slots() + loops; }

  bool emit(const Node& n) {
    if (code.size() > max_instructions) return false;
    switch (n.kind) {
      case Node::Kind::Empty:
        return true;
      case Node::Kind::Char:
        code.push_back({Op::Char, uint32_t(n.ch), 0});
        return true;
      case Node::Kind::Set:
        code.push_back({Op::Set, n.set, 0});
        return true;
      case Node::Kind::Dot:
        code.push_back({n.dot_all ? Op::Any : Op::AnyButNewline, 0, 0});
        return true;
      case Node::Kind::Assert:
        code.push_back({Op::Assert, 0, uint32_t(n.assertion)});
        return true;
      case Node::Kind::Concat:
        for (const Node& c : n.children)
          if (!emit(c)) return false;
        return true;
      case Node::Kind::Group:
        if (n.group >= 0) code.push_back({Op::Save, uint32_t(2 * n.group), 0});
        if (!emit(n.children.front())) return false;
        if (n.group >= 0) code.push_back({Op::Save, uint32_t(2 * n.group + 1), 0});
        return true;
      case Node::Kind::Alternate: {
        std::vector<size_t> jumps;
        for (size_t i = 0; i < n.children.size(); ++i) {
          const bool last = i + 1 == n.children.size();
          size_t split = code.size();
          if (!last) code.push_back({Op::Split, uint32_t(split + 1), 0});
          if (!emit(n.children[i])) return false;
          if (!last) {
            jumps.push_back(code.size());
            code.push_back({Op::Jmp, 0, 0});
            code[split].b = uint32_t(code.size());
          }
        }
        for (size_t j : jumps) code[j].a = uint32_t(code.size());
        return true;
      }
      case Node::Kind::Repeat: {
        const Node& body = n.children.front();
        for (uint32_t i = 0; i < n.min; ++i)
          if (!emit(body) || code.size() > max_instructions) return false;
        if (n.max == kUnbounded) {
          // A pass that matched nothing ends the loop, keeping its groups,
          // as a backtracking matcher does.
          const uint32_t slot = uint32_t(group_slots() + loops++);
          const size_t loop = code.size();
          code.push_back({Op::Split, 0, 0});
          code.push_back({Op::Save, slot, 0});
          if (!emit(body)) return false;
          const size_t progress = code.size();
          code.push_back({Op::Progress, slot, 0});
          code.push_back({Op::Jmp, uint32_t(loop), 0});
          code[progress].b = uint32_t(code.size());
          set_split(loop, loop + 1, code.size(), n.greedy);
          return true;
        }
        std::vector<size_t> splits;
        for (uint32_t i = n.min; i < n.max; ++i) {
          splits.push_back(code.size());
          code.push_back({Op::Split, 0, 0});
          if (!emit(body) || code.size() > max_instructions) return false;
        }
        for (size_t s : splits) set_split(s, s + 1, code.size(), n.greedy);
        return true;
      }
    }
    return false;
  }

  void set_split(size_t at, size_t body, size_t exit, bool greedy) {
    code[at].a = uint32_t(greedy ? body : exit);
    code[at].b = uint32_t(greedy ? exit : body);
  }
};

namespace {

bool is_word(char32_t c) {
  static const CharSet word(word_class());
  return word.contains(c);
}

bool holds(Assert kind, const std::u32string& text, size_t at) {
  const size_t n = text.size();
  switch (kind) {
    case Assert::TextStart:
      return at == 0;
    case Assert::LineStart:
      return at == 0 || (text[at - 1] == '\n' && at < n);
    case Assert::TextEnd:
      return at == n;
    case Assert::LineEnd:
      return at == n || text[at] == '\n';
    case Assert::EndOrFinalNewline:
      return at == n || (at + 1 == n && text[at] == '\n');
    case Assert::WordBoundary:
    case Assert::NotWordBoundary: {
      const bool before = at > 0 && is_word(text[at - 1]);
      const bool after = at < n && is_word(text[at]);
      return (before != after) == (kind == Assert::WordBoundary);
    }
  }
  return false;
}

// The threads alive at one position, in priority order, each with its
// group positions; a program step is held at most once.
class ThreadList {
 public:
  ThreadList(size_t steps, size_t slots) : sparse_(steps), slots_(slots) {
    dense_.reserve(steps);
    pcs_.reserve(steps);
  }
  void clear() {
    dense_.clear();
    pcs_.clear();
    caps_.clear();
  }
  bool seen(uint32_t pc) const {
    const uint32_t i = sparse_[pc];
    return i < dense_.size() && dense_[i] == pc;
  }
  void mark(uint32_t pc) {
    sparse_[pc] = uint32_t(dense_.size());
    dense_.push_back(pc);
  }
  void add(uint32_t pc, const size_t* caps) {
    pcs_.push_back(pc);
    caps_.insert(caps_.end(), caps, caps + slots_);
  }
  size_t size() const { return pcs_.size(); }
  uint32_t pc(size_t i) const { return pcs_[i]; }
  const size_t* caps(size_t i) const { return caps_.data() + i * slots_; }

 private:
  std::vector<uint32_t> sparse_, dense_, pcs_;
  std::vector<size_t> caps_;
  size_t slots_;
};

struct Pending {
  uint32_t pc;
  int32_t restore_slot;  // >= 0: put `restore_value` back into that slot
  size_t restore_value;
};

// Follows the steps that consume nothing from `pc` at position `at`,
// adding a thread at every step that reads a character or matches.
void add_thread(const LinearProgram& prog, const std::u32string& text, ThreadList& list, uint32_t pc,
                std::vector<size_t>& caps, size_t at, std::vector<Pending>& stack) {
  stack.clear();
  stack.push_back({pc, -1, 0});
  while (!stack.empty()) {
    Pending e = stack.back();
    stack.pop_back();
    if (e.restore_slot >= 0) {
      caps[size_t(e.restore_slot)] = e.restore_value;
      continue;
    }
    if (list.seen(e.pc)) continue;
    list.mark(e.pc);
    const Inst& inst = prog.code[e.pc];
    switch (inst.op) {
      case Op::Jmp:
        stack.push_back({inst.a, -1, 0});
        break;
      case Op::Split:
        stack.push_back({inst.b, -1, 0});
        stack.push_back({inst.a, -1, 0});
        break;
      case Op::Save:
        stack.push_back({0, int32_t(inst.a), caps[inst.a]});
        caps[inst.a] = at;
        stack.push_back({e.pc + 1, -1, 0});
        break;
      case Op::Progress:
        stack.push_back({caps[inst.a] == at ? inst.b : e.pc + 1, -1, 0});
        break;
      case Op::Assert:
        if (holds(Assert(inst.b), text, at)) stack.push_back({e.pc + 1, -1, 0});
        break;
      default:
        list.add(e.pc, caps.data());
        break;
    }
  }
}

}  // namespace

LinearRegex::LinearRegex(std::unique_ptr<LinearProgram> program) : program_(std::move(program)) {}
LinearRegex::~LinearRegex() = default;

std::unique_ptr<LinearRegex> LinearRegex::compile(std::string_view pattern, bool caseless,
                                                  size_t max_instructions) {
  std::u32string units;
  for (size_t pos = 0; pos < pattern.size();) units.push_back(core::utf8_next(pattern, pos));
  auto program = std::make_unique<LinearProgram>();
  program->max_instructions = max_instructions;
  Parser parser(std::move(units), program->sets);
  std::optional<Node> tree = parser.parse(caseless);
  if (!tree) return nullptr;
  program->groups = size_t(parser.groups());
  program->code.push_back({Op::Save, 0, 0});
  if (!program->emit(*tree)) return nullptr;
  program->code.push_back({Op::Save, 1, 0});
  program->code.push_back({Op::Match, 0, 0});
  if (program->code.size() > max_instructions) return nullptr;
  if (2 * program->code.size() * program->slots() * sizeof(size_t) > kMaxMatchingBytes) return nullptr;
  return std::unique_ptr<LinearRegex>(new LinearRegex(std::move(program)));
}

size_t LinearRegex::group_count() const { return program_->groups; }

bool LinearRegex::match(std::string_view text, size_t from, RegexMatch& out) const {
  const LinearProgram& prog = *program_;
  subject_.decode(text);
  const std::u32string& chars = subject_.chars;
  const std::vector<size_t>& bytes = subject_.bytes;
  const size_t start = subject_.index_at(from);

  const size_t slots = prog.slots();
  ThreadList current(prog.code.size(), slots), next(prog.code.size(), slots);
  std::vector<size_t> caps(slots, std::string_view::npos);
  std::vector<size_t> best;
  std::vector<Pending> stack;
  const size_t n = chars.size();
  for (size_t at = start; at <= n; ++at) {
    // A thread starting here ranks below every thread started before.
    if (best.empty()) {
      std::fill(caps.begin(), caps.end(), std::string_view::npos);
      add_thread(prog, chars, current, 0, caps, at, stack);
    }
    if (current.size() == 0) {
      if (!best.empty()) break;
      current.clear();  // the steps followed here were followed at this position only
      continue;
    }
    next.clear();
    for (size_t t = 0; t < current.size(); ++t) {
      const Inst& inst = prog.code[current.pc(t)];
      bool step = false;
      switch (inst.op) {
        case Op::Match:
          best.assign(current.caps(t), current.caps(t) + slots);
          break;
        case Op::Char:
          step = at < n && chars[at] == inst.a;
          break;
        case Op::Set:
          step = at < n && prog.sets[inst.a].contains(chars[at]);
          break;
        case Op::Any:
          step = at < n;
          break;
        case Op::AnyButNewline:
          step = at < n && chars[at] != '\n';
          break;
        default:
          break;
      }
      // A match cuts off the threads of lower priority.
      if (inst.op == Op::Match) break;
      if (step) {
        caps.assign(current.caps(t), current.caps(t) + slots);
        add_thread(prog, chars, next, current.pc(t) + 1, caps, at + 1, stack);
      }
    }
    std::swap(current, next);
  }
  if (best.empty()) return false;
  out.start = bytes[best[0]];
  out.end = bytes[best[1]];
  out.groups.resize(2 * prog.groups);
  for (size_t g = 1; g <= prog.groups; ++g) {
    const size_t s = best[2 * g], e = best[2 * g + 1];
    const bool set = s != std::string_view::npos && e != std::string_view::npos;
    out.groups[2 * (g - 1)] = set ? bytes[s] : std::string_view::npos;
    out.groups[2 * (g - 1) + 1] = set ? bytes[e] : std::string_view::npos;
  }
  return true;
}

}  // namespace functions
