/*
 * Writes a workbook to a package in memory and unpacks the result into two parallel lists, where
 * one index gives an entry's name and its text. The save step hands the written bytes to the
 * unpack step and then adds the writer's notices. Failures are non-fatal expectations, so a test
 * runs on with an empty or partial result.
 */
#pragma once

// A package written by the XLSX writer, opened again entry by entry, so
// tests can look at the archive's order and at each part's text.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "package/zip/zip_reader.h"
#include "xlsx/write_xlsx.h"

namespace xlsx_test {

struct SavedParts {
  std::vector<std::string> names;  // archive order
  std::vector<std::string> texts;
  std::vector<std::string> notices;
  std::string bytes;

  // The pointer leads into texts and lasts while that list is unchanged; the first of two equal
  // names wins.
  const std::string* find(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return &texts[i];
    return nullptr;
  }
  std::string text(std::string_view name) const {
    const std::string* t = find(name);
    EXPECT_NE(t, nullptr) << name;
    return t ? *t : std::string();
  }
};

inline SavedParts unpack(std::string bytes) {
  SavedParts out;
  auto zip = package::ZipReader::open(bytes, 10'000);
  EXPECT_TRUE(zip.ok());
  if (!zip.ok()) return out;
  for (size_t i = 0; i < zip->entries().size(); ++i) {
    out.names.push_back(zip->entries()[i].name);
    auto data = zip->read(i, 64u << 20);
    EXPECT_TRUE(data.ok());
    // A failed read still adds an empty text, which keeps texts in step with names.
    out.texts.push_back(data.ok() ? std::move(data).value() : std::string());
  }
  out.bytes = std::move(bytes);
  return out;
}

inline SavedParts save(const model::Workbook& wb, xlsx::PackageKind kind = xlsx::PackageKind::Xlsx) {
  auto saved = xlsx::write_xlsx_package(wb, kind);
  EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error().text);
  if (!saved.ok()) return {};
  SavedParts parts = unpack(std::move(saved->bytes));
  parts.notices = std::move(saved->notices);
  return parts;
}

}  // namespace xlsx_test
