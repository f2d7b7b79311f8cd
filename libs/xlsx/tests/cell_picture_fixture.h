#pragma once

// Small image files and packages for the cell-picture tests: headers that the
// image check reads, with padding after them, and a package built from named
// parts.

#include <map>
#include <string>
#include <string_view>

#include "xlsx/save_package.h"

namespace xlsx_test {

inline void put_be16(std::string& s, uint32_t v) {
  s.push_back(char((v >> 8) & 0xFF));
  s.push_back(char(v & 0xFF));
}

inline void put_be32(std::string& s, uint32_t v) {
  put_be16(s, v >> 16);
  put_be16(s, v & 0xFFFF);
}

// Signature, IHDR with the size, and `padding` more bytes (the minimum makes 33).
inline std::string png_bytes(uint32_t width, uint32_t height, size_t padding = 9, char fill = 'p') {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  put_be32(s, 13);
  s += "IHDR";
  put_be32(s, width);
  put_be32(s, height);
  s.append(padding, fill);
  return s;
}

// Start of image, an APP0 segment, a baseline frame header with the size, then a scan.
inline std::string jpeg_bytes(uint32_t width, uint32_t height, char fill = 'j') {
  std::string s("\xFF\xD8", 2);
  s += std::string("\xFF\xE0", 2);
  put_be16(s, 16);
  s += std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
  s += std::string("\xFF\xC0", 2);
  put_be16(s, 11);
  s.push_back(8);
  put_be16(s, height);
  put_be16(s, width);
  s += std::string("\x01\x01\x11\x00", 4);
  s += std::string("\xFF\xDA\x00\x02", 4);
  s.append(8, fill);
  s += std::string("\xFF\xD9", 2);
  return s;
}

// An archive holding exactly the given parts.
inline std::string package_of(const std::map<std::string, std::string>& parts) {
  xlsx::PackageWriter writer;
  for (const auto& [name, bytes] : parts) xlsx::add_part(writer, name, std::nullopt, bytes);
  auto archive = package::write_package(std::move(writer));
  return archive ? std::move(archive).value() : std::string();
}

}  // namespace xlsx_test
