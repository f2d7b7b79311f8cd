#pragma once

// Turning a workbook into the bytes of a file format.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_error.h"
#include "engine/file/file_format.h"
#include "model/workbook.h"

namespace engine {

struct EncodedWorkbook {
  std::string bytes;
  // What the format could not carry (for XLSX, content the save left out).
  std::vector<std::string> notices;
};

// The extensions encode_workbook turns into bytes, and those a save to a
// path writes (a PDF is an export of the active sheet), as messages list them.
inline constexpr std::string_view kEncodedExtensions = ".xlsx, .csv, .tsv, .json or .html";
inline constexpr std::string_view kSavedExtensions = ".xlsx, .csv, .tsv, .json, .html or .pdf";

// By the path's extension; "{name}: unknown file format. Save as .xlsx, .csv,
// .tsv, .json or .html." without a known one.
Outcome<EncodedWorkbook> encode_workbook(const model::Workbook& workbook, std::string_view path);

// "{name}: unknown file format. Save as {extensions}." naming the path's last
// component (the whole path when that is not valid UTF-8).
EngineError unknown_file_format_error(std::string_view path, std::string_view extensions);

// By the format; the path chooses the XLSX package kind (xlsm, xltx, xltm).
Outcome<EncodedWorkbook> save_workbook_bytes(const model::Workbook& workbook, std::string_view path,
                                             FileFormat format);

// A copy of the workbook whose kept external-link targets, relative to the
// folder it was opened from, are rewritten to name the same files from the
// folder of `path`; none when nothing changes.
std::optional<model::Workbook> rebased_for_save(const model::Workbook& workbook, std::string_view path);

// The encoding step of saving to a path: the links rebased, then
// encode_workbook. Writes nothing.
Outcome<EncodedWorkbook> save_workbook_file(const model::Workbook& workbook, std::string_view path);

// The active sheet as CSV or TSV text, bounded at 512 MiB.
Outcome<std::string> write_delimited_text(const model::Workbook& workbook, const model::Sheet& sheet,
                                          uint8_t delimiter);

}  // namespace engine
