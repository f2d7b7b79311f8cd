#pragma once

// The comment parts of a worksheet: the legacy comments part every reader
// understands, the threaded-comments part with replies, authors and dates,
// and the VML drawing with one note shape per comment.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "xlsx/save_package.h"

namespace model {
struct Workbook;
}

namespace xlsx {

inline constexpr std::string_view kCommentsContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml";
inline constexpr std::string_view kThreadedCommentsContentType =
    "application/vnd.ms-excel.threadedcomments+xml";
inline constexpr std::string_view kThreadedCommentsNs =
    "http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments";
inline constexpr std::string_view kThreadedCommentRelationship =
    "http://schemas.microsoft.com/office/2017/10/relationships/threadedComment";
inline constexpr std::string_view kRevisionNs =
    "http://schemas.microsoft.com/office/spreadsheetml/2014/revision";

// "{SSSSSSSS-0000-4000-8001-NNNNNNNNNNNN}": the sheet index and a counter of
// the sheet's thread entries (its low 48 bits), in upper-case hexadecimal.
std::string thread_id(size_t sheet_index, uint64_t counter);

// The person number of a threaded-comment author, added to the package's
// person list on first use (exact comparison).
uint32_t person_number(PackageWriter& package, std::string_view name);

// A date the threaded-comments part can carry: "YYYY-MM-DDTHH:MM:SS" and up to
// 21 more digits, "+", "-", ".", ":" or "Z".
bool is_comment_date(std::string_view text);

// Turns the notes drawing written for the sheet into the text written under
// the given part name (a kept drawing of the sheet may be merged in).
using NotesVmlMerge = std::function<std::string(std::string notes_vml, std::string_view part_name)>;

// Adds the comments, threaded-comments and notes-drawing parts of the sheet
// with the sheet's relationships to them. Returns the worksheet's
// "legacyDrawing" element, or nothing when the sheet has no comment.
std::string write_comment_parts(const model::Workbook& workbook, size_t sheet_index, PackageWriter& package,
                                RelationshipList& sheet_relationships, const NotesVmlMerge& merge = {});

}  // namespace xlsx
