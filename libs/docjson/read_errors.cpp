#include "docjson/read_errors.h"

#include <cstdint>

#include <nlohmann/json.hpp>

namespace docjson {

using nlohmann::json;

std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
      return "integer `" + std::to_string(v.get<int64_t>()) + "`";
    case json::value_t::number_unsigned:
      return "integer `" + std::to_string(v.get<uint64_t>()) + "`";
    case json::value_t::number_float:
      return "floating point `" + v.dump() + "`";
    case json::value_t::string:
      return "string " + v.dump();
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

core::Failure invalid_type(const json& v, std::string_view expected) {
  return core::fail("invalid type: " + describe(v) + ", expected " + std::string(expected));
}

std::string name_list(NameTable names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += i + 1 == names.size() ? " or " : ", ";
    out += "`" + std::string(names[i]) + "`";
  }
  return out;
}

core::Failure unknown_variant(std::string_view name, NameTable variants) {
  return core::fail("unknown variant `" + std::string(name) + "`, expected one of " + name_list(variants));
}

core::Failure missing_field(std::string_view name) {
  return core::fail("missing field `" + std::string(name) + "`");
}

}  // namespace docjson
