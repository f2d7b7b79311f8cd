/*
 * Scans a name table from the front to turn a key or variant name into its position; a miss gives
 * the table's size or an error.
 */
#include "docjson/names.h"

#include <string>

#include "docjson/read_errors.h"

namespace docjson {

size_t field_index(NameTable fields, std::string_view key) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].size() == key.size() && fields[i] == key) return i;
  }
  return fields.size();
}

core::Result<size_t> variant_index(NameTable variants, std::string_view name) {
  for (size_t i = 0; i < variants.size(); ++i) {
    if (variants[i] == name) return i;
  }
  return unknown_variant(name, variants);
}

}  // namespace docjson
