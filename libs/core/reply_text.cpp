#include "core/reply_text.h"

#include <nlohmann/json.hpp>

namespace core {

namespace {

// An upper bound of the compact text's length. Unused capacity costs address
// space only: pages are touched when written.
size_t text_size_bound(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
    case Type::discarded:
      return 4;
    case Type::boolean:
      return 5;
    case Type::number_integer:
    case Type::number_unsigned:
      return 20;
    case Type::number_float:
      return 25;
    case Type::string:
      // "\u001f" for a control character; a replaced byte gives 3 bytes.
      return 2 + 6 * value.get_ref<const nlohmann::json::string_t&>().size();
    case Type::array: {
      size_t size = 2;
      for (const nlohmann::json& item : value) size += 1 + text_size_bound(item);
      return size;
    }
    case Type::object: {
      size_t size = 2;
      for (const auto& [key, item] : value.items()) size += 4 + 6 * key.size() + text_size_bound(item);
      return size;
    }
    case Type::binary:
      break;
  }
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size();
}

}  // namespace

std::string reply_text(const nlohmann::json& value) {
  std::string out;
  out.reserve(text_size_bound(value));
  // The library's own serializer, writing into the reserved string; dump()
  // would start from an empty string and regrow it.
  nlohmann::detail::serializer<nlohmann::json> writer(nlohmann::detail::output_adapter<char>(out), ' ',
                                                      nlohmann::json::error_handler_t::replace);
  writer.dump(value, false, false, 0);
  return out;
}

}  // namespace core
