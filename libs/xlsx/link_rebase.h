#pragma once

// Kept links to external workbooks often name the linked file relative to
// the folder the workbook was opened from. Before a save into another
// folder, the file layer asks for a copy of the workbook whose relative link
// targets still name the same files from the new folder; the document's own
// workbook keeps its targets as read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
struct Workbook;
}

namespace xlsx {

// A normalised absolute folder path.
struct LinkPath {
  std::string head;  // prefix (drive, share, verbatim or device) and the root separator
  std::vector<std::string> folders;
  friend bool operator==(const LinkPath&, const LinkPath&) = default;
};

// None unless the path is absolute: a Windows drive ("C:\"), share, verbatim
// or device prefix, or a POSIX root ("/").
std::optional<LinkPath> normalize_link_path(std::string_view path);
// Letters, digits, "-._~!$&'()+,;=@" and non-ASCII stay; other bytes become %XX.
std::string percent_encode_segment(std::string_view segment);
// The folder of the file a workbook was opened from (`source_path`), or none.
std::optional<std::string> workbook_source_folder(const model::Workbook& wb);

// A copy of the workbook with its kept external-link targets rebased from
// its source folder onto `new_folder`, or none when nothing needs a change.
std::optional<model::Workbook> rebase_external_links(const model::Workbook& wb, std::string_view new_folder);

}  // namespace xlsx
