#pragma once

// The format a file name's extension names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class FileFormat : uint8_t { Xlsx = 0, Xls = 1, Xlsb = 2, Ods = 3, Csv = 4, Tsv = 5, Json = 6, Html = 7 };

// By the last path component's extension, ASCII case ignored; none for a
// name without one (".csv", "book.", "..") or with an unknown one.
std::optional<FileFormat> file_format_from_name(std::string_view name);

// The last path component ("" when the name ends in a separator).
std::string_view last_path_component(std::string_view name);

// The last component up to its last '.'; a component whose only '.' leads,
// and "..", stay whole.
std::string_view file_stem(std::string_view name);

// file_stem, or "Book" when it is empty or not UTF-8: the name a document
// or an encoded file takes from it.
std::string file_stem_or_book(std::string_view name);

}  // namespace engine
