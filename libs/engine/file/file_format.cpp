#include "engine/file/file_format.h"

#include <string>

#include "core/ascii.h"
#include "formula/char_class.h"

namespace engine {

namespace {

struct ExtensionRow {
  std::string_view extension;
  FileFormat format;
};

constexpr ExtensionRow kExtensions[] = {
    {"xlsx", FileFormat::Xlsx}, {"xlsm", FileFormat::Xlsx}, {"xltx", FileFormat::Xlsx}, {"xltm", FileFormat::Xlsx},
    {"xls", FileFormat::Xls},   {"xlt", FileFormat::Xls},   {"xlsb", FileFormat::Xlsb}, {"ods", FileFormat::Ods},
    {"csv", FileFormat::Csv},   {"tsv", FileFormat::Tsv},   {"tab", FileFormat::Tsv},   {"txt", FileFormat::Tsv},
    {"json", FileFormat::Json}, {"qvjson", FileFormat::Json}, {"htm", FileFormat::Html}, {"html", FileFormat::Html},
};

}  // namespace

std::string_view last_path_component(std::string_view name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::string_view file_stem(std::string_view name) {
  const std::string_view last = last_path_component(name);
  if (last == "..") return last;
  const size_t dot = last.find_last_of('.');
  return dot == std::string_view::npos || dot == 0 ? last : last.substr(0, dot);
}

std::string file_stem_or_book(std::string_view name) {
  const std::string_view stem = file_stem(name);
  return stem.empty() || formula::first_invalid_utf8(stem) ? std::string("Book") : std::string(stem);
}

std::optional<FileFormat> file_format_from_name(std::string_view name) {
  const std::string_view last = last_path_component(name);
  if (last.empty() || last == "..") return std::nullopt;
  const size_t dot = last.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == last.size()) return std::nullopt;
  const std::string_view extension = last.substr(dot + 1);
  if (formula::first_invalid_utf8(extension)) return std::nullopt;
  for (const ExtensionRow& row : kExtensions)
    if (core::ascii_iequals(row.extension, extension)) return row.format;
  return std::nullopt;
}

}  // namespace engine
