/*
 * Writes a sheet's comments as a legacy part, a threaded part when at least one comment is
 * threaded, and a VML drawing, and hands back the worksheet element that points at the drawing.
 * write_comment_parts drives the work; the helpers above it only build text, apart from
 * registering persons. The legacy and threaded parts are joined by thread ids that two separate
 * walks over the same ordered map compute, so both walks must count alike. Person numbers, the
 * part number and the last VML block live in the PackageWriter and carry over from sheet to sheet,
 * so the sheets of a workbook must share one package.
 */
#include "xlsx/comments_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/ascii.h"
#include "model/sheet.h"
#include "model/workbook.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_write.h"
#include "xlsx/comments_reader.h"
#include "xlsx/kept_element_xml.h"
#include "xlsx/notes_vml_writer.h"
#include "xlsx/package_names.h"
#include "xlsx/part_xml.h"
#include "xlsx/passthrough.h"
#include "xlsx/passthrough_write.h"
#include "xlsx/styles_writer.h"

namespace xlsx {
namespace {

using CommentEntry = std::pair<const core::CellRef, model::Comment>;

// The first thread id of each comment of the sheet (empty for notes that are
// not threaded); replies take the ids that follow their comment's.
std::vector<std::string> first_thread_ids(const std::map<core::CellRef, model::Comment>& comments,
                                          size_t sheet_index) {
  std::vector<std::string> ids;
  ids.reserve(comments.size());
  // One counter runs over comments and replies. A threaded comment with two replies, then a plain
  // note, then another threaded comment give counters 1, none and 4.
  uint64_t counter = 0;
  for (const auto& [cell, comment] : comments) {
    if (!comment.threaded) {
      // The empty entry keeps this list parallel to the map, since comments_part_xml indexes it by
      // position.
      ids.emplace_back();
      continue;
    }
    ids.push_back(thread_id(sheet_index, ++counter));
    // Leaves room for the ids threaded_part_xml gives the replies; without it the next comment
    // would get the id of this one's first reply.
    counter += comment.replies.size();
  }
  return ids;
}

// Flattens a thread for readers that know only the legacy part: "Total?" with the reply "Yes" by
// Ann becomes "Total?", a line break and "Ann: Yes".
std::string legacy_comment_text(const model::Comment& comment) {
  std::string text = comment.text;
  for (const auto& [author, reply] : comment.replies) {
    text += '\n';
    text += author;
    text += ": ";
    text += reply;
  }
  return text;
}

// Author and text -> the runs of a note read with formatting, for the notes
// that still hold that author and text.
using KeptNoteRuns = std::unordered_map<std::string, std::string>;

std::string note_key(std::string_view author, std::string_view text) {
  std::string key(author);
  // The NUL keeps author "ab" with text "c" apart from author "a" with text "bc"; XML text cannot
  // contain that character, so it works as a separator.
  key += '\0';
  key += text;
  return key;
}

// Rebuilds the formatted runs from the kept pieces and files them under the plain text note_text
// gets from them. An edited note or a changed author no longer finds its key and is written as
// plain text, so stale formatting never replaces a new text.
KeptNoteRuns kept_note_runs(const Passthrough* kept) {
  KeptNoteRuns runs;
  if (!kept) return runs;
  for (const KeptXml& piece : kept->xml) {
    if (piece.name != kKeptNoteRunsPiece) continue;
    auto note = parse_xml(piece.text);
    // A piece that does not parse or has no "text" costs only the formatting: its note is still
    // written from the model.
    if (!note) continue;
    const XmlElement* text = child(*note, "text");
    if (!text) continue;
    const std::string author(attr(*note, "author").value_or(""));
    std::string inner;
    for (const XmlElement& c : text->children) append_kept_element(inner, c);
    // Notes with the same author and text share one key, and the first piece's runs serve them
    // all.
    runs.try_emplace(note_key(author, note_text(*text, author)), std::move(inner));
  }
  return runs;
}

std::string comments_part_xml(const std::map<core::CellRef, model::Comment>& comments,
                              const std::vector<std::string>& thread_ids, bool any_threaded,
                              const Passthrough* kept) {
  // Two passes over the map follow: the first settles the author list, which must stand before the
  // comments in the part, the second writes the comments. In both, k is the comment's position in
  // the map.
  const KeptNoteRuns runs = kept_note_runs(kept);
  std::vector<std::string_view> authors;
  std::unordered_map<std::string_view, size_t> author_index;
  std::vector<size_t> comment_author;
  comment_author.reserve(comments.size());
  std::vector<std::string> tc_names;  // keeps "tc=" entries alive for the views
  // The author list and its index hold views into these strings, so the vector must not
  // reallocate; one slot per comment is the most it can need.
  tc_names.reserve(comments.size());
  size_t k = 0;
  for (const auto& [cell, comment] : comments) {
    std::string_view entry = comment.author;
    if (comment.threaded) entry = tc_names.emplace_back("tc=" + thread_ids[k]);
    // The size before the insertion is the index a new author will have. Notes by Ann, Bob and Ann
    // get the author ids 0, 1 and 0.
    auto [it, added] = author_index.try_emplace(entry, authors.size());
    if (added) authors.push_back(entry);
    comment_author.push_back(it->second);
    ++k;
  }

  std::string out(kXmlDeclaration);
  out.reserve(out.size() + 256 + comments.size() * 160);
  out += "<comments xmlns=\"";
  out += kSpreadsheetMainNs;
  out += '"';
  // The "xr" prefix is used only by the xr:uid of threaded comments; mc:Ignorable lets readers
  // that do not know the namespace pass over it.
  if (any_threaded) {
    fmt::format_to(std::back_inserter(out), " xmlns:mc=\"{}\" mc:Ignorable=\"xr\" xmlns:xr=\"{}\"",
                   "http://schemas.openxmlformats.org/markup-compatibility/2006", kRevisionNs);
  }
  out += "><authors>";
  for (std::string_view a : authors) {
    out += "<author>";
    append_xml_escaped_text(out, a);
    out += "</author>";
  }
  out += "</authors><commentList>";
  k = 0;
  for (const auto& [cell, comment] : comments) {
    fmt::format_to(std::back_inserter(out), "<comment ref=\"{}\" authorId=\"{}\"", core::cell_ref_text(cell),
                   comment_author[k]);
    if (comment.threaded)
      fmt::format_to(std::back_inserter(out), " shapeId=\"0\" xr:uid=\"{}\"", thread_ids[k]);
    // Kept runs cover only the note's own text, so a comment with replies, whose text is longer
    // here, never takes them.
    const auto formatted = comment.threaded || !comment.replies.empty()
                               ? runs.end()
                               : runs.find(note_key(comment.author, comment.text));
    if (formatted != runs.end()) {
      out += "><text>";
      out += formatted->second;
      out += "</text></comment>";
    } else {
      out += "><text><r>";
      out += text_element(legacy_comment_text(comment));
      out += "</r></text></comment>";
    }
    ++k;
  }
  out += "</commentList></comments>";
  return out;
}

// The link is ready attribute text with its own leading space and goes in unescaped. A missing
// date, or one is_comment_date refuses, leaves out "dT" but not the entry.
void append_threaded_entry(std::string& out, core::CellRef cell, const std::string& author,
                           const std::string& text, const std::string* date, const std::string& id,
                           std::string_view link, PackageWriter& package) {
  fmt::format_to(std::back_inserter(out), "<threadedComment ref=\"{}\"", core::cell_ref_text(cell));
  if (date && is_comment_date(*date)) {
    out += " dT=\"";
    append_xml_escaped_attr(out, *date);
    out += '"';
  }
  // Looking up the person may add the author to the package, so the person list is complete only
  // after the last threaded part has been built.
  fmt::format_to(std::back_inserter(out), " personId=\"{}\" id=\"{}\"{}><text>",
                 index_guid(person_number(package, author)), id, link);
  append_xml_escaped_text(out, text);
  out += "</text></threadedComment>";
}

std::string threaded_part_xml(const std::map<core::CellRef, model::Comment>& comments, size_t sheet_index,
                              PackageWriter& package) {
  std::string out(kXmlDeclaration);
  fmt::format_to(std::back_inserter(out), "<ThreadedComments xmlns=\"{}\" xmlns:x=\"{}\">",
                 kThreadedCommentsNs, kSpreadsheetMainNs);
  uint64_t counter = 0;
  for (const auto& [cell, comment] : comments) {
    if (!comment.threaded) continue;
    // Must step exactly as first_thread_ids does, because this id also stands in the legacy part
    // as author and xr:uid.
    const std::string first = thread_id(sheet_index, ++counter);
    const std::string* date = comment.dates.empty() ? nullptr : &comment.dates[0];
    append_threaded_entry(out, cell, comment.author, comment.text, date, first,
                          comment.resolved ? " done=\"1\"" : "", package);
    // Replies all name the comment itself as parent, not the reply before them, so a thread is one
    // level deep.
    const std::string parent = " parentId=\"" + first + "\"";
    for (size_t r = 0; r < comment.replies.size(); ++r) {
      // Date 0 belongs to the comment and date r + 1 to reply r; a shorter list leaves the later
      // replies undated.
      const std::string* reply_date = r + 1 < comment.dates.size() ? &comment.dates[r + 1] : nullptr;
      append_threaded_entry(out, cell, comment.replies[r].first, comment.replies[r].second, reply_date,
                            thread_id(sheet_index, ++counter), parent, package);
    }
  }
  out += "</ThreadedComments>";
  return out;
}

}  // namespace

std::string thread_id(size_t sheet_index, uint64_t counter) {
  // Sheet index 2 and counter 11 give "{00000002-0000-4000-8001-00000000000B}". The mask holds the
  // last group to twelve digits.
  return fmt::format("{{{:08X}-0000-4000-8001-{:012X}}}", uint32_t(sheet_index), counter & 0xFFFFFFFFFFFFull);
}

uint32_t person_number(PackageWriter& package, std::string_view name) {
  // The number is also the name's index in person_names, so map and list must grow together; the
  // first person is 0.
  auto [it, added] =
      package.person_numbers.try_emplace(std::string(name), uint32_t(package.person_names.size()));
  if (added) package.person_names.emplace_back(name);
  return it->second;
}

bool is_comment_date(std::string_view s) {
  // The lower bound also keeps the pattern loop inside the text. "2024-05-01T10:20:30Z" passes,
  // while "2024-05-01" is too short.
  if (s.size() < 19 || s.size() > 40) return false;
  constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:dd";
  for (size_t i = 0; i < kPattern.size(); ++i) {
    if (kPattern[i] == 'd' ? !core::is_ascii_digit(s[i]) : s[i] != kPattern[i]) return false;
  }
  return std::all_of(s.begin() + 19, s.end(), [](char c) {
    return core::is_ascii_digit(c) || c == '+' || c == '-' || c == '.' || c == ':' || c == 'Z';
  });
}

std::string write_comment_parts(const model::Workbook& workbook, size_t sheet_index, PackageWriter& package,
                                RelationshipList& sheet_relationships, const NotesVmlMerge& merge) {
  const model::Sheet* sheet = model::sheet_at(workbook, sheet_index);
  // Leaves before the package is touched, so a sheet without comments uses up no part number.
  if (!sheet || sheet->comments.empty()) return {};
  const auto& comments = sheet->comments;
  // The three parts share one number, so all three name patterns are passed, even if no threaded
  // part follows.
  const std::string c = std::to_string(next_free_part_number(
      package, package.comment_part_count,
      {"xl/comments{}.xml", "xl/threadedComments/threadedComment{}.xml", "xl/drawings/vmlDrawing{}.vml"}));
  const std::vector<std::string> thread_ids = first_thread_ids(comments, sheet_index);
  const bool any_threaded =
      std::any_of(comments.begin(), comments.end(), [](const CommentEntry& e) { return e.second.threaded; });

  add_part(package, "xl/comments" + c + ".xml", kCommentsContentType,
           comments_part_xml(comments, thread_ids, any_threaded, sheet->passthrough.get()));
  if (any_threaded) {
    add_part(package, "xl/threadedComments/threadedComment" + c + ".xml", kThreadedCommentsContentType,
             threaded_part_xml(comments, sheet_index, package));
    add_relationship_uri(sheet_relationships, kThreadedCommentRelationship,
                         "../threadedComments/threadedComment" + c + ".xml");
  }

  // The drawing gets its content type through the extension, which is why its add_part call below
  // passes none.
  add_default_content_type(package, "vml", kVmlContentType);
  // A sheet takes the block of its part number, unless an earlier sheet with
  // more notes than one block holds already reached past it.
  // Blocks that another sheet's kept drawing uses are skipped too.
  const uint64_t wanted = std::max(package.comment_part_count, package.vml_block_count + 1);
  // If the sheet has part number 2 but earlier sheets reached block 3, the search starts at max(2,
  // 4) = 4.
  const uint64_t free_block =
      first_free_vml_block(package, sheet->passthrough.get(), wanted, vml_blocks_for(comments.size()));
  // The limit leaves room in 32 bits for the blocks added next. The count then holds the last
  // block taken: two blocks from 4 on make it 5, and the next sheet asks from 6.
  const uint32_t first_block = free_block <= UINT32_MAX / 2 ? uint32_t(free_block) : uint32_t(wanted);
  package.vml_block_count = first_block + vml_blocks_for(comments.size()) - 1;
  const std::string vml_part = "xl/drawings/vmlDrawing" + c + ".vml";
  std::string vml = notes_vml_xml(comments, first_block);
  // Runs last, when the shape blocks are settled, and its result replaces the drawing; an empty
  // function leaves the drawing as built.
  if (merge) vml = merge(std::move(vml), vml_part);
  add_part(package, vml_part, std::nullopt, std::move(vml));

  add_relationship(sheet_relationships, "comments", "../comments" + c + ".xml");
  const std::string id =
      add_relationship(sheet_relationships, "vmlDrawing", "../drawings/vmlDrawing" + c + ".vml");
  return "<legacyDrawing r:id=\"" + id + "\"/>";
}

}  // namespace xlsx
