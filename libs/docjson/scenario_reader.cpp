#include "docjson/scenario_reader.h"

#include <array>

#include <nlohmann/json.hpp>

#include "docjson/names.h"
#include "docjson/record_reader.h"

namespace docjson {

namespace {

constexpr std::array<FieldRule, 5> kScenarioRules = {
    FieldRule::Required, FieldRule::Required, FieldRule::Required, FieldRule::Required, FieldRule::Defaulted};
constexpr RecordShape kScenarioShape{kScenarioFields, "struct Scenario", kScenarioRules};

bool read_json_number(TextReader& r, nlohmann::json& out) {
  JsonNumber n;
  if (!r.read_number(n)) return false;
  switch (n.kind) {
    case JsonNumber::Kind::Unsigned:
      out = n.u;
      break;
    case JsonNumber::Kind::Signed:
      out = n.i;
      break;
    case JsonNumber::Kind::Float:
      out = n.f;
      break;
  }
  return true;
}

}  // namespace

bool read_json_value(TextReader& r, nlohmann::json& out) {
  const int c = r.peek();
  switch (c) {
    case -1:
      return r.fail_syntax("EOF while parsing a value");
    case 'n':
      out = nullptr;
      return r.read_literal("null");
    case 't':
      out = true;
      return r.read_literal("true");
    case 'f':
      out = false;
      return r.read_literal("false");
    case '"': {
      std::string text;
      if (!r.read_string(text) || !r.charge(sizeof(nlohmann::json::string_t) + text.size())) return false;
      out = std::move(text);
      return true;
    }
    case '[': {
      // The value's own heap block is charged as well as its elements.
      if (!r.charge(sizeof(nlohmann::json::array_t))) return false;
      out = nlohmann::json::array();
      return read_list(r, [&](TextReader& r) {
        if (!r.charge(sizeof(nlohmann::json))) return false;
        out.push_back(nullptr);
        return read_json_value(r, out.back());
      });
    }
    case '{': {
      if (!r.charge(sizeof(nlohmann::json::object_t))) return false;
      out = nlohmann::json::object();
      return read_map(r, [&](TextReader& r, const std::string& key) {
        // A repeated key keeps the later value, as a JSON object does.
        if (!r.charge(sizeof(nlohmann::json::object_t::value_type) + key.size())) return false;
        return read_json_value(r, out[key]);
      });
    }
    default:
      if (c == '-' || (c >= '0' && c <= '9')) return read_json_number(r, out);
      return r.fail_syntax("expected value");
  }
}

bool scenario_deserialize(TextReader& r, Scenario& out) {
  out = Scenario{};
  return read_record(r, kScenarioShape, [&](TextReader& r, size_t index) {
    switch (index) {
      case 0:
        return read_text(r, out.name);
      case 1:
        return read_text(r, out.sheet);
      case 2:
        return read_text(r, out.changing);
      case 3:
        out.values.clear();
        return read_list(r, [&](TextReader& r) {
          if (!r.charge(sizeof(nlohmann::json))) return false;
          out.values.emplace_back();
          return read_json_value(r, out.values.back());
        });
      default:
        return read_text(r, out.comment);
    }
  });
}

core::Result<std::vector<Scenario>> scenario_list_from_json(std::string_view text) {
  TextReader r(text);
  std::vector<Scenario> scenarios;
  const bool ok = read_list(r,
                            [&](TextReader& r) {
                              if (!r.charge(sizeof(Scenario))) return false;
                              scenarios.emplace_back();
                              return scenario_deserialize(r, scenarios.back());
                            }) &&
                  r.finish();
  if (!ok) return core::fail(read_error_text(text, r.error()));
  return scenarios;
}

}  // namespace docjson
