// Number-format codes by file id.

#include "xlsx/number_formats.h"

#include "model/style.h"
#include "numfmt/format_code.h"

namespace xlsx {

std::optional<std::string_view> builtin_number_format_code(uint32_t id) {
  return numfmt::builtin_format_code(id);
}

core::SharedText number_format_for_id(uint32_t id, const NumFmtMap& num_fmts) {
  // An empty code shows nothing a reader could mean; producers that write
  // one for id 0 mean General, so the id's own code applies.
  if (const auto it = num_fmts.find(id); it != num_fmts.end() && !it->second.empty())
    return core::SharedText(it->second);
  if (id == 0) return model::general_format_code();
  if (const auto code = builtin_number_format_code(id)) return core::SharedText(*code);
  return model::general_format_code();
}

uint32_t numfmt_id_for_code(NumFmtRegistry& registry, std::string_view code) {
  for (const auto& builtin : numfmt::builtin_formats()) {
    if (builtin.code == code && (builtin.id < 5 || builtin.id > 8)) return builtin.id;
  }
  std::string key(code);
  if (const auto it = registry.ids.find(key); it != registry.ids.end()) return it->second;
  const uint32_t id = 164 + uint32_t(registry.codes.size());
  registry.codes.emplace_back(id, key);
  registry.ids.emplace(std::move(key), id);
  return id;
}

}  // namespace xlsx
