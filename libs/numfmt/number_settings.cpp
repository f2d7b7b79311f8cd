/*
 * Turns the user's region and separator choices, together with what the operating system reports,
 * into the number locale in force. apply_region_params checks and stores a request,
 * apply_number_settings resolves the stored settings to a locale, and install_number_settings
 * makes that locale current; storing a change does not install it. The system locale is kept in a
 * function-local static shared by the "auto" and "system" regions.
 */
#include "numfmt/number_settings.h"

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "numfmt/utf8.h"

namespace numfmt {

namespace {

std::optional<char32_t> first_char(std::string_view s) {
  // An empty string gives no character, which locale_with_separators receives as an absent
  // separator.
  if (s.empty()) return std::nullopt;
  return utf8::decode(s, 0).cp;
}

std::string quote_text(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

}  // namespace

NumberSettings default_number_settings() { return NumberSettings{}; }

NumberSettings startup_number_settings() {
  NumberSettings s;
  s.region = "auto";
  return s;
}

void resolve_system_region(NumberSettings& s) {
  // apply_region_params sets the chosen flag, so a "system" region requested through it is kept.
  if (!s.chosen && core::ascii_iequals(s.region, "system")) s.region = "auto";
}

core::NumberLocale number_locale_from_os(const platform::RegionalSettings& os) {
  // The locale name is tried first, then only the first preferred language, then the default
  // locale. Without available regional settings the separators are not consulted; with them, they
  // are laid over whichever locale was found, even the default.
  std::optional<core::NumberLocale> found = os.available ? core::locale_from_tag(os.locale_name) : std::nullopt;
  if (!found && !os.preferred_languages.empty()) found = core::locale_from_tag(os.preferred_languages.front());
  if (!found) {
    if (!os.available) return core::default_locale();
    found = core::default_locale();
  } else if (!os.available) {
    return *found;
  }
  std::optional<char32_t> d = os.decimal ? first_char(*os.decimal) : std::nullopt;
  std::optional<char32_t> g = os.thousands ? first_char(*os.thousands) : std::nullopt;
  return core::locale_with_separators(*found, d, g);
}

core::NumberLocale read_os_locale() { return number_locale_from_os(platform::read_regional_settings()); }

core::NumberLocale system_number_locale() {
  // Initialized on the first call, so later changes to the system's settings do not show here
  // until the process restarts; read_os_locale reads them afresh.
  static const core::NumberLocale system = read_os_locale();
  return system;
}

core::NumberLocale detect_region_for(const core::NumberLocale& system, const std::optional<std::string>& territory) {
  // All three must match: an en-US system whose separators were changed keeps its own locale,
  // whatever the territory.
  const bool plain_us = system.preset->tag == "en-US" && system.decimal_separator == U'.' &&
                        system.group_separator == U',';
  if (plain_us && territory && core::ascii_iequals(*territory, "VN")) {
    if (std::optional<core::NumberLocale> vi = core::locale_from_tag("vi-VN")) return *vi;
  }
  return system;
}

core::NumberLocale detect_system_region() {
  const core::NumberLocale system = system_number_locale();
  // The same test as in detect_region_for, made beforehand so that the territory is read only when
  // it can change the result. The two conditions must stay in step.
  const bool plain_us = system.preset->tag == "en-US" && system.decimal_separator == U'.' &&
                        system.group_separator == U',';
  if (!plain_us) return system;
  return detect_region_for(system, platform::read_geo_territory());
}

core::NumberLocale apply_number_settings(const NumberSettings& s) {
  core::NumberLocale base;
  // The two keywords are compared before the preset tags, without regard to case. A region that
  // matches nothing falls back to the default locale instead of failing.
  if (core::ascii_iequals(s.region, "auto")) {
    base = detect_system_region();
  } else if (core::ascii_iequals(s.region, "system")) {
    base = system_number_locale();
  } else if (std::optional<core::NumberLocale> region = core::locale_from_tag(s.region)) {
    base = *region;
  } else {
    base = core::default_locale();
  }
  // With the flag on, the base locale keeps its own separators, also for a fixed region, and the
  // stored decimal and thousands are ignored.
  if (s.use_system_separators) return base;
  return core::locale_with_separators(base, first_char(s.decimal), first_char(s.thousands));
}

void install_number_settings(const NumberSettings& s) { core::set_locale(apply_number_settings(s)); }

core::Status apply_region_params(NumberSettings& settings, const nlohmann::json& params) {
  // All changes go to a copy that replaces the settings only at the end, so an error in a later
  // parameter also discards the earlier ones.
  NumberSettings s = settings;
  if (params.is_object()) {
    if (auto it = params.find("region"); it != params.end() && it->is_string()) {
      const std::string& region = it->get_ref<const std::string&>();
      if (core::ascii_iequals(region, "auto")) {
        s.region = "auto";
      } else if (core::ascii_iequals(region, "system")) {
        s.region = "system";
      } else if (const core::LocalePreset* p = core::parse_locale_tag(region)) {
        // Stores the preset's own spelling of the tag, not the caller's.
        s.region = std::string(p->tag);
      } else {
        std::string msg = "unknown region " + quote_text(region) + " (use \"auto\", \"system\" or one of ";
        bool first = true;
        for (const core::LocalePreset& preset : core::locale_presets()) {
          if (!first) msg += ", ";
          msg += preset.tag;
          first = false;
        }
        msg += ")";
        return core::fail(std::move(msg));
      }
    }
    if (auto it = params.find("useSystemSeparators"); it != params.end() && it->is_boolean()) {
      s.use_system_separators = it->get<bool>();
    }
    const bool has_flag = params.contains("useSystemSeparators");
    for (const char* key : {"decimal", "thousands"}) {
      auto it = params.find(key);
      if (it == params.end() || !it->is_string()) continue;
      const std::string& v = it->get_ref<const std::string&>();
      // The first character must span the whole string, counted in UTF-8 bytes, so a multi-byte
      // no-break space passes while ", " fails.
      bool one_char = !v.empty() && utf8::decode(v, 0).len == v.size();
      if (!one_char || core::is_ascii_digit(v[0])) {
        return core::fail(std::string("`") + key + "` must be one character that is not a digit");
      }
      (std::string_view(key) == "decimal" ? s.decimal : s.thousands) = v;
      // A separator sent without the flag switches to custom separators, or it would have no
      // effect. When the request names useSystemSeparators, that key decides alone.
      if (!has_flag) s.use_system_separators = false;
    }
  }
  // A request that passes the checks counts as a choice even when it names no region.
  s.chosen = true;
  settings = std::move(s);
  return {};
}

nlohmann::json region_settings_json(const NumberSettings& s) {
  // Separators are reported as resolved, not as stored: a stored "," for decimals does not appear
  // while the flag makes the region's own apply.
  const core::NumberLocale loc = apply_number_settings(s);
  nlohmann::json j = nlohmann::json::object();
  j["region"] = s.region;
  j["useSystemSeparators"] = s.use_system_separators;
  j["decimal"] = utf8::encode(loc.decimal_separator);
  j["thousands"] = utf8::encode(loc.group_separator);
  // The list separator gives way to ";" when "," already marks decimals.
  j["list"] = loc.decimal_separator == U',' ? ";" : ",";
  j["locale"] = std::string(loc.preset->tag);
  return j;
}

std::string separator_display_name(char32_t c) {
  // Blanks get a name because they look alike, or like nothing, when shown as themselves.
  if (c == U' ') return "space";
  if (c == U'\u00A0') return "no-break space";
  if (c == U'\u202F') return "narrow no-break space";
  return utf8::encode(c);
}

}  // namespace numfmt
