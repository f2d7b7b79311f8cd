/*
 * Builds an empty sheet, taking over the caller's name string.
 */
#include "model/sheet.h"

namespace model {

Sheet sheet_new(std::string name) {
  Sheet sheet;
  sheet.name = std::move(name);
  sheet.print = print_settings_default();
  return sheet;
}

}  // namespace model
