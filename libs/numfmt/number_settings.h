#pragma once

// The user's regional number settings: a region ("auto", "system" or one of
// the preset tags) and optional separators of their own, turned into the
// number locale that every formatter and parser reads.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/number_locale.h"
#include "core/result.h"
#include "platform/regional_settings.h"

namespace numfmt {

struct NumberSettings {
  std::string region = "en-US";
  bool use_system_separators = true;  // ignore decimal and thousands
  std::string decimal = ".";          // only the first character counts
  std::string thousands = ",";
  bool chosen = false;  // the user set the region explicitly

  friend bool operator==(const NumberSettings&, const NumberSettings&) = default;
};

NumberSettings default_number_settings();
// In force when the stored interface state has no settings: region "auto".
NumberSettings startup_number_settings();
// An unchosen "system" region becomes "auto".
void resolve_system_region(NumberSettings& settings);

core::NumberLocale apply_number_settings(const NumberSettings& settings);
// apply_number_settings, made current for the process (or the thread's override).
void install_number_settings(const NumberSettings& settings);

// The system's own locale, read once per process.
core::NumberLocale system_number_locale();
// Reads the system's regional settings now.
core::NumberLocale read_os_locale();
// The locale the system's regional settings describe.
core::NumberLocale number_locale_from_os(const platform::RegionalSettings& os);
// The region "auto" resolves to: the system locale, except that a plain
// en-US system in Vietnam gives vi-VN. Reads the territory on every call.
core::NumberLocale detect_system_region();
core::NumberLocale detect_region_for(const core::NumberLocale& system, const std::optional<std::string>& territory);

// The parameters of app.region.set applied to the settings; on an error the
// settings are left as they were.
core::Status apply_region_params(NumberSettings& settings, const nlohmann::json& params);
// The answer of app.region.set: the stored region and flag with the effective
// separators, the list separator and the effective preset's tag.
nlohmann::json region_settings_json(const NumberSettings& settings);

// "space", "no-break space", "narrow no-break space", or the character itself.
std::string separator_display_name(char32_t c);

}  // namespace numfmt
