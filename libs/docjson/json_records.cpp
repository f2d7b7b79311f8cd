/*
 * Reads a JSON array of records in one forward pass, handing values to a visitor and gathering the
 * member names into a header. read() walks the elements; read_record() collects an object's
 * members in `members_`, and only after the closing brace are new names numbered and the values
 * delivered. A record that fails therefore gives no calls, but the records before it have already
 * been delivered when the error comes back. Buffers are reused from record to record, and read()
 * moves its result out, so a reader serves one call.
 */
#include "docjson/json_records.h"

#include <algorithm>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "docjson/text_reader.h"

namespace docjson {
namespace {

// The deepest nesting inside one JSON value's text, which has been checked
// against the grammar. Brackets inside strings do not count.
int nesting_depth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// Together with std::equal_to<> this lets `columns_` be searched by a string_view without building
// a std::string for each name.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A member read, until its record is complete.
struct Member {
  // Until the record ends this may be kFresh combined with an index into `fresh_` instead of a
  // column.
  uint32_t column = 0;
  bool null = false;
  RecordValue value;
  std::string text;  // the value's text, when it has one
};

class RecordsReader {
 public:
  RecordsReader(std::string_view text, RecordVisitor& visitor) : reader_(text), visitor_(visitor) {}

  std::variant<RecordsRead, RecordsError> read() {
    if (reader_.peek() != '[') return RecordsError{"the text is not a JSON array", std::nullopt};
    if (!reader_.open_bracket()) return error();
    if (reader_.peek() == ']') {
      reader_.close_bracket();
    } else {
      for (;;) {
        // Tested before counting, so exactly kMaxRecords elements pass and the next one ends the
        // read, after the earlier rows have reached the visitor.
        if (out_.records == kMaxRecords) return RecordsError{"too many records", std::nullopt, true};
        ++out_.records;
        // An element that is not an object is checked and skipped but still counted, so it uses up
        // a row: [{"a":1},5,{"a":2}] gives values in rows 1 and 3.
        if (!(reader_.peek() == '{' ? read_record() : skip_element())) return error();
        const int c = reader_.peek();
        if (c == ']') {
          reader_.close_bracket();
          break;
        }
        if (c != ',') return fail(c < 0 ? "EOF while parsing a list" : "expected `,` or `]`");
        reader_.advance();
        if (reader_.peek() == ']') return fail("trailing comma");
      }
    }
    if (!reader_.finish()) return error();
    if (too_deep_) return RecordsError{"the records are nested too deeply", std::nullopt};
    return std::move(out_);
  }

 private:
  RecordsError error() const {
    // Comes first because skip_nested stops on depth without the text reader having met an error
    // of its own.
    if (too_deep_) return RecordsError{"the records are nested too deeply", std::nullopt};
    return RecordsError{reader_.error().message, reader_.error().offset};
  }
  RecordsError fail(std::string_view message) {
    reader_.fail_syntax(message);
    return error();
  }

  // A value skipped whole, `depth` brackets inside the text.
  bool skip_nested(int depth, std::string_view& text) {
    const size_t start = reader_.offset();
    if (!reader_.skip_value()) return false;
    text = reader_.text().substr(start, reader_.offset() - start);
    // `depth` counts the brackets already open around the value: 1 for an array element, 2 for a
    // member. A member's value nested 125 deep gives 127 and passes; 126 gives 128 and is refused.
    if (depth + nesting_depth(text) >= kMaxRecordNesting) {
      too_deep_ = true;
      return false;
    }
    return true;
  }

  bool skip_element() {
    std::string_view ignored;
    return skip_nested(1, ignored);
  }

  bool read_value(Member& m) {
    // Members are reused, so a null left by an earlier record must be cleared.
    m.null = false;
    switch (reader_.peek()) {
      case '"':
        m.value.kind = RecordValue::Kind::Text;
        return reader_.read_string(m.text);
      case 't':
      case 'f':
        m.value.kind = RecordValue::Kind::Bool;
        m.value.flag = reader_.peek() == 't';
        return reader_.read_literal(m.value.flag ? "true" : "false");
      case 'n':
        m.null = true;
        return reader_.read_literal("null");
      case '[':
      case '{': {
        const size_t start = reader_.offset();
        std::string_view nested;
        if (!skip_nested(2, nested)) return false;
        m.value.kind = RecordValue::Kind::Text;
        try {
          // Parsing and dumping again yields the compact form with sorted names, since
          // nlohmann::json keeps objects in a sorted map: {"b": 1, "a": 2} becomes {"a":2,"b":1}.
          m.text = nlohmann::json::parse(nested).dump();
        } catch (const nlohmann::json::exception&) {
          // What the grammar check passes over unread: the UTF-8 of strings.
          return reader_.fail_at("invalid string in a nested value", start);
        }
        return true;
      }
      default: {
        const int c = reader_.peek();
        if (c != '-' && (c < '0' || c > '9')) return reader_.fail_syntax(c < 0 ? "EOF while parsing a value" : "expected value");
        JsonNumber n;
        if (!reader_.read_number(n)) return false;
        m.value.kind = RecordValue::Kind::Number;
        // Integers become double too, so those beyond 2^53 may be rounded: 9007199254740993
        // arrives as 9007199254740992.
        m.value.number = n.kind == JsonNumber::Kind::Unsigned ? double(n.u)
                         : n.kind == JsonNumber::Kind::Signed ? double(n.i)
                                                               : n.f;
        return true;
      }
    }
  }

  // The column of a member name; names not seen before wait in `fresh_`
  // until the record ends, to be numbered in byte order.
  uint32_t column_of(size_t member, std::string_view name) {
    // Records tend to repeat their names in the same order, so the name last seen at this position
    // is tried before the hash look-up.
    if (member < expected_.size() && expected_[member].first == name) return expected_[member].second;
    uint32_t column;
    if (auto it = columns_.find(name); it != columns_.end()) {
      column = it->second;
    } else {
      column = kFresh | uint32_t(fresh_.size());
      fresh_.emplace_back(name);
    }
    // A fresh name has no final column yet, so it must not enter `expected_`.
    if (column & kFresh) return column;
    if (member >= expected_.size()) expected_.resize(member + 1);
    expected_[member] = {std::string(name), column};
    return column;
  }

  bool read_record() {
    if (!reader_.open_bracket()) return false;
    size_t count = 0;
    fresh_.clear();
    if (reader_.peek() == '}') {
      reader_.close_bracket();
    } else {
      for (;;) {
        if (reader_.peek() != '"') return reader_.fail_syntax("key must be a string");
        if (!reader_.read_string(name_) || !reader_.expect_colon()) return false;
        // `members_` grows but never shrinks; `count` tells how many entries belong to this
        // record. The reference below is taken after the growth, which could move the entries.
        if (count == members_.size()) members_.emplace_back();
        Member& m = members_[count++];
        m.column = column_of(count - 1, name_);
        if (!read_value(m)) return false;
        const int c = reader_.peek();
        if (c == '}') {
          reader_.close_bracket();
          break;
        }
        if (c != ',') return reader_.fail_syntax(c < 0 ? "EOF while parsing an object" : "expected `,` or `}`");
        reader_.advance();
        if (reader_.peek() == '}') return reader_.fail_syntax("trailing comma");
      }
    }
    number_fresh_names(count);
    emit(count);
    return true;
  }

  // Turns fresh marks into columns. For a first record with names b, a, b the sorted order gives a
  // column 0 and both b's column 1, as try_emplace finds the first b again; the header becomes a,
  // b. A column always equals the name's index in the header.
  void number_fresh_names(size_t count) {
    if (fresh_.empty()) return;
    std::vector<uint32_t> order(fresh_.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return fresh_[a] < fresh_[b]; });
    std::vector<uint32_t> column(fresh_.size());
    for (uint32_t i : order) {
      auto [it, added] = columns_.try_emplace(fresh_[i], uint32_t(out_.header.size()));
      if (added) out_.header.push_back(fresh_[i]);
      column[i] = it->second;
    }
    for (size_t k = 0; k < count; ++k)
      if (members_[k].column & kFresh) members_[k].column = column[members_[k].column & ~kFresh];
  }

  // The record's values by column; of a name given twice, the last.
  void emit(size_t count) {
    // Most records have few members: an insertion sort keeps the order of
    // equal names and allocates nothing; many members go the long way.
    order_.resize(count);
    const auto by_column = [&](uint32_t a, uint32_t b) { return members_[a].column < members_[b].column; };
    for (uint32_t i = 0; i < count; ++i) {
      order_[i] = i;
      // The strict comparison stops at an equal column, which keeps repeated names in reading
      // order. Above kFewMembers the condition fails at once and the loop only fills in the
      // indexes.
      for (uint32_t k = i; count <= kFewMembers && k > 0 && by_column(order_[k], order_[k - 1]); --k)
        std::swap(order_[k], order_[k - 1]);
    }
    if (count > kFewMembers) std::stable_sort(order_.begin(), order_.end(), by_column);
    const uint32_t row = uint32_t(out_.records);
    for (size_t k = 0; k < count; ++k) {
      if (k + 1 < count && members_[order_[k + 1]].column == members_[order_[k]].column) continue;
      Member& m = members_[order_[k]];
      // Tested after repeated names are dropped, so a last null hides an earlier value:
      // {"a":1,"a":null} gives no call.
      if (m.null) continue;
      // The view is set only now, when `members_` can no longer grow and move the strings it
      // points to.
      m.value.text = m.text;
      visitor_.value(row, m.column, m.value);
    }
  }

  // The top bit marks a fresh name, so real columns must stay below 2^31.
  static constexpr uint32_t kFresh = 1u << 31;
  static constexpr size_t kFewMembers = 32;

  TextReader reader_;
  RecordVisitor& visitor_;
  RecordsRead out_;
  bool too_deep_ = false;
  std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> columns_;
  std::vector<std::pair<std::string, uint32_t>> expected_;  // the columns of the last records' members, by position
  std::vector<std::string> fresh_;
  std::vector<Member> members_;
  std::vector<uint32_t> order_;
  std::string name_;
};

}  // namespace

std::variant<RecordsRead, RecordsError> read_json_records(std::string_view text, RecordVisitor& visitor) {
  return RecordsReader(text, visitor).read();
}

}  // namespace docjson
