/*
 * Supplies default page settings and tests the six header and footer texts, whether or not the
 * first-page and even-page options are on.
 */
#include "model/print_settings.h"

namespace model {

PrintSettings print_settings_default() { return PrintSettings{}; }

bool print_settings_has_header_footer(const PrintSettings& s) {
  return !s.header.empty() || !s.footer.empty() || !s.first_header.empty() || !s.first_footer.empty() ||
         !s.even_header.empty() || !s.even_footer.empty();
}

}  // namespace model
