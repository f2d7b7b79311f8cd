#include "engine/prefs.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/text_space.h"

namespace engine {
namespace {

using nlohmann::json;

void read_text(const json& obj, const char* key, std::string& out) {
  auto it = obj.find(key);
  if (it != obj.end() && it->is_string()) out = it->get<std::string>();
}

void read_bool(const json& obj, const char* key, bool& out) {
  auto it = obj.find(key);
  if (it != obj.end() && it->is_boolean()) out = it->get<bool>();
}

}  // namespace

Prefs prefs_default() { return Prefs{}; }

Prefs prefs_from_json(const json& j) {
  Prefs p;
  if (!j.is_object()) return p;
  read_text(j, "enterDirection", p.enter_direction);
  read_bool(j, "autocomplete", p.autocomplete);
  read_text(j, "userName", p.user_name);
  read_text(j, "standardFont", p.standard_font);
  if (auto it = j.find("standardFontSize"); it != j.end() && it->is_number()) {
    // Stored as a 32-bit float: a value beyond its range keeps the default
    // rather than turning into infinity.
    double v = it->get<double>();
    if (std::isnan(v) || std::fabs(v) <= std::numeric_limits<float>::max()) p.standard_font_size = float(v);
  }
  if (auto it = j.find("sheetsInNewWorkbook"); it != j.end()) {
    if (it->is_number_unsigned()) {
      p.sheets_in_new_workbook = it->get<uint64_t>();
    } else if (it->is_number_integer() && it->get<int64_t>() >= 0) {
      p.sheets_in_new_workbook = uint64_t(it->get<int64_t>());
    }
  }
  read_bool(j, "r1c1", p.r1c1);
  if (auto it = j.find("userDictionary"); it != j.end() && it->is_array()) {
    for (const json& word : *it) {
      if (word.is_string()) p.user_dictionary.push_back(word.get<std::string>());
    }
  }
  read_bool(j, "formulaBar", p.formula_bar);
  return p;
}

nlohmann::ordered_json prefs_to_json(const Prefs& p) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["enterDirection"] = p.enter_direction;
  j["autocomplete"] = p.autocomplete;
  j["userName"] = p.user_name;
  j["standardFont"] = p.standard_font;
  if (std::isfinite(p.standard_font_size)) {
    j["standardFontSize"] = double(p.standard_font_size);
  } else {
    j["standardFontSize"] = nullptr;
  }
  j["sheetsInNewWorkbook"] = p.sheets_in_new_workbook;
  j["r1c1"] = p.r1c1;
  j["userDictionary"] = p.user_dictionary;
  j["formulaBar"] = p.formula_bar;
  return j;
}

std::string effective_standard_font(const Prefs& prefs) {
  std::string_view name = core::trim_white_space(prefs.standard_font);
  return std::string(name.empty() ? kFallbackFontName : name);
}

float effective_standard_font_size(const Prefs& prefs) {
  float size = prefs.standard_font_size;
  return std::isfinite(size) && size >= 1.0f && size <= 409.0f ? size : kFallbackFontSize;
}

uint32_t effective_sheets_in_new_workbook(const Prefs& prefs) {
  if (prefs.sheets_in_new_workbook == 0) return 1;
  if (prefs.sheets_in_new_workbook > kMaxSheetsInNewWorkbook) return kMaxSheetsInNewWorkbook;
  return uint32_t(prefs.sheets_in_new_workbook);
}

}  // namespace engine
