#pragma once

// A sheet's cells written as native document text: the cell store as nested
// maps of bands, rows and columns keyed by quoted decimals, each cell with
// its value, formula and style index; the in-cell pictures as [cell, picture]
// pairs; binary fields as base64 text.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/json_writer.h"
#include "core/result.h"
#include "model/cell.h"
#include "model/cell_store.h"
#include "model/sheet.h"

namespace docjson {

// The largest document the program opens again; a save stops once its text
// grows past it.
inline constexpr size_t kMaxDocumentBytes = size_t(2) << 30;

// The member `key` of the open object with the cell store as its value. Fails
// once the output passes `max_bytes`, checked after every band.
core::Result<void> cell_store_serialize(core::JsonWriter& w, std::string_view key,
                                        const model::CellStore& store, size_t max_bytes = kMaxDocumentBytes);
// {"value", "formula", "style"}.
void cell_serialize(core::JsonWriter& w, const core::Value& value, const model::Formula* formula,
                    uint32_t style);
// {"text", "array"}.
void formula_serialize(core::JsonWriter& w, const model::Formula& formula);
// [[cell, {"data", "mime", "alt"}], ...] in cell order.
void serialize_cell_picture_list(const model::CellPictureMap& pictures, core::JsonWriter& w);

// Standard base64 in quotes; null for absent optional bytes.
void base64_bytes_serialize(std::span<const uint8_t> bytes, core::JsonWriter& w);
void optional_base64_bytes_serialize(const std::shared_ptr<const std::vector<uint8_t>>& bytes,
                                     core::JsonWriter& w);

}  // namespace docjson
