/*
 * Maps an icon-set name to one the file format accepts, by matching the list first and by icon
 * count when that fails.
 */
#include "xlsx/icon_set_names.h"

#include <array>

#include "core/ascii.h"
#include "model/rules.h"

namespace xlsx {

namespace {

constexpr std::array<std::string_view, 17> kIconSetNames = {
    "3Arrows",        "3ArrowsGray", "3Flags",      "3TrafficLights1", "3TrafficLights2", "3Signs",
    "3Symbols",       "3Symbols2",   "4Arrows",     "4ArrowsGray",     "4RedToBlack",     "4Rating",
    "4TrafficLights", "5Arrows",     "5ArrowsGray", "5Rating",         "5Quarters"};

}  // namespace

std::string_view valid_icon_set_name(std::string_view name) {
  for (std::string_view known : kIconSetNames) {
    if (core::ascii_iequals(known, name)) return known;
  }
  // Only an unlisted name gets here; any size but 4 or 5, 3 included, takes the three-icon
  // default.
  switch (model::icon_set_size(name)) {
    case 4:
      return "4Arrows";
    case 5:
      return "5Arrows";
    default:
      return "3TrafficLights1";
  }
}

}  // namespace xlsx
