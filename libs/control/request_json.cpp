#include "control/request_json.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <vector>

namespace control {
namespace {

using Json = nlohmann::json;

// Builds the value through the library's own tree builder, counting depth and
// remembering what kind of value each open level is.
class DepthLimitedSax {
 public:
  explicit DepthLimitedSax(Json& root) : dom_(root, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
  bool string(Json::string_t& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  bool key(Json::string_t& v) { return dom_.key(v); }
  bool start_object(std::size_t n) { return open('{') && dom_.start_object(n); }
  bool start_array(std::size_t n) { return open('[') && dom_.start_array(n); }
  bool end_object() {
    levels_.pop_back();
    return dom_.end_object();
  }
  bool end_array() {
    levels_.pop_back();
    return dom_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& last_token,
                   const nlohmann::detail::exception& ex) {
    error_position_ = position;
    error_text_ = ex.what();
    return false;
  }

  bool too_deep() const { return too_deep_; }
  char innermost() const { return levels_.empty() ? 0 : levels_.back(); }
  std::size_t error_position() const { return error_position_; }
  const std::string& error_text() const { return error_text_; }

 private:
  bool open(char kind) {
    if (static_cast<int>(levels_.size()) >= kMaxJsonDepth) {
      too_deep_ = true;
      return false;
    }
    levels_.push_back(kind);
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::vector<char> levels_;
  bool too_deep_ = false;
  std::size_t error_position_ = 0;
  std::string error_text_;
};

std::string describe_fault(const DepthLimitedSax& sax, std::string_view line) {
  const std::string& what = sax.error_text();
  std::size_t column = sax.error_position();
  if (what.find("unexpected end of input") != std::string::npos) {
    std::string_view inside = sax.innermost() == '{'   ? "an object"
                              : sax.innermost() == '[' ? "a list"
                                                       : "a value";
    return fmt::format("EOF while parsing {} at line 1 column {}", inside, line.size());
  }
  if (what.find("expected end of input") != std::string::npos)
    return fmt::format("trailing characters at line 1 column {}", column);
  if (what.find("unexpected ']'") != std::string::npos || what.find("unexpected '}'") != std::string::npos) {
    // The closer sits at column - 1; a comma before it (past blanks) was the fault.
    std::size_t before = column >= 2 ? column - 2 : 0;
    while (before > 0 && (line[before] == ' ' || line[before] == '\t')) --before;
    if (column >= 2 && before < line.size() && line[before] == ',')
      return fmt::format("trailing comma at line 1 column {}", column);
  }
  if (what.find("object key") != std::string::npos)
    return fmt::format("key must be a string at line 1 column {}", column);
  if (what.find("while parsing value") != std::string::npos)
    return fmt::format("expected value at line 1 column {}", column);
  // The library's own detail names lexer faults (bad escapes, bad literals).
  std::size_t dash = what.find(" - ");
  std::string detail = dash == std::string::npos ? what : what.substr(dash + 3);
  return fmt::format("{} at line 1 column {}", detail, column);
}

}  // namespace

core::Result<nlohmann::json> parse_request_json(std::string_view line) {
  Json root;
  DepthLimitedSax sax(root);
  bool ok = Json::sax_parse(line.begin(), line.end(), &sax, nlohmann::detail::input_format_t::json, true);
  if (sax.too_deep())
    return core::fail(
        fmt::format("recursion limit exceeded at line 1 column {}", core::json_offset_past_depth(line) + 1));
  if (!ok) return core::fail(describe_fault(sax, line));
  return root;
}

}  // namespace control
