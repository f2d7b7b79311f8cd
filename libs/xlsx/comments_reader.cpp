/*
 * Reads a sheet's notes and threaded comments into sheet.comments, which has one entry per cell.
 * The notes part and the threaded part each replace what a cell held, so where both cover a cell
 * the part read last wins. Note visibility comes from the VML shapes and only marks entries
 * already stored, so it has to be applied after the notes are read. Entries without a usable cell
 * reference are skipped; an error is returned only when a part cannot be read.
 */
#include "xlsx/comments_reader.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "model/comments.h"
#include "model/sheet.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_write.h"
#include "xlsx/import_context.h"
#include "xlsx/kept_element_xml.h"

namespace xlsx {
namespace {

// Levels below the VML root searched for note shapes.
constexpr size_t kMaxVmlDepth = 256;

// A note written by another program often repeats its author as a first
// line ("Author:\n..."); the author is kept apart, so the prefix goes.
void drop_author_prefix(std::string& text, const std::string& author) {
  // The size test also keeps the look at the character after the author inside the text. For
  // author "Ann", "Ann:\nCheck" becomes "Check", while "Anna: x" stays as it is because no colon
  // follows "Ann".
  if (author.empty() || text.size() <= author.size() || text.compare(0, author.size(), author) != 0 ||
      text[author.size()] != ':') {
    return;
  }
  size_t cut = author.size() + 1;
  if (cut < text.size() && text[cut] == '\n') ++cut;
  text.erase(0, cut);
}

// When no run has properties of its own, the plain text says everything, and nothing extra is kept
// for the note.
bool has_formatted_run(const XmlElement& text) {
  for (const XmlElement& r : text.children)
    if (r.name == "r" && child(r, "rPr")) return true;
  return false;
}

// The note's runs as kept: its text and runs, without phonetic guides,
// which name fonts by their place in the styles part.
std::string kept_note_runs(const XmlElement& text, const std::string& author) {
  std::string out = "<note author=\"";
  append_xml_escaped_attr(out, author);
  out += "\"><text>";
  for (const XmlElement& c : text.children)
    if (c.name == "r" || c.name == "t") append_kept_element(out, c);
  out += "</text></note>";
  return out;
}

// A reply held back until all threads are known; parent_id is the id of the thread it belongs to.
struct PendingReply {
  std::string parent_id;
  std::string author;
  std::string text;
  std::string date;
};

std::optional<uint32_t> vml_index(const XmlElement& client, std::string_view name) {
  const XmlElement* e = child(client, name);
  return e ? parse_xml_u32(e->text) : std::nullopt;
}

// Shapes may sit inside groups, so every element that is not a shape is searched further, while a
// shape itself is not. The depth limit bounds the recursion for deeply nested input.
void visit_note_shapes(const XmlElement& element, size_t depth, model::Sheet& sheet) {
  for (const XmlElement& c : element.children) {
    if (c.name != "shape") {
      if (depth < kMaxVmlDepth) visit_note_shapes(c, depth + 1, sheet);
      continue;
    }
    const XmlElement* client = child(c, "ClientData");
    // The presence of the Visible element is what counts; its text is not read.
    if (!client || attr(*client, "ObjectType") != "Note" || !child(*client, "Visible")) continue;
    auto row = vml_index(*client, "Row");
    auto col = vml_index(*client, "Column");
    if (!row || !col) continue;
    // VML counts rows and columns from 0, so Row 2 with Column 1 is cell B3. Using find means a
    // shape without a stored note adds no empty comment.
    auto it = sheet.comments.find(core::CellRef{*row, *col});
    if (it != sheet.comments.end() && !it->second.threaded) it->second.visible = true;
  }
}

}  // namespace

std::string note_text(const XmlElement& text, const std::string& author) {
  std::string plain = rich_text_plain(text);
  drop_author_prefix(plain, author);
  return plain;
}

XlsxStatus read_comments_part(std::string_view target, ImportContext& ctx, model::Sheet& sheet) {
  auto part = read_related_xml(ctx, target);
  // A failed read is passed up as an error, whereas a result without a part is a success that
  // leaves the sheet as it was.
  if (!part) return std::move(part).error();
  if (!*part) return {};
  const XmlElement& root = **part;

  // A comment names its author by position in this list. An id out of range leaves the author
  // empty, and then no prefix is cut from the text either.
  std::vector<std::string> authors;
  if (const XmlElement* list = child(root, "authors")) {
    for (const XmlElement& a : list->children) {
      if (a.name == "author") authors.push_back(a.text);
    }
  }
  const XmlElement* comment_list = child(root, "commentList");
  if (!comment_list) return {};
  for (const XmlElement& c : comment_list->children) {
    if (c.name != "comment") continue;
    auto ref = attr(c, "ref");
    std::optional<core::CellRef> cell = ref ? core::parse_cell_ref(*ref) : std::nullopt;
    if (!cell) continue;
    model::Comment note;
    auto author_id = attr_u32(c, "authorId");
    if (author_id && *author_id < authors.size()) note.author = authors[*author_id];
    if (const XmlElement* text = child(c, "text")) {
      note.text = note_text(*text, note.author);
      // The kept runs are copied from the element, so they still hold an author prefix that
      // note.text has lost.
      if (has_formatted_run(*text))
        ctx.sheet_kept_xml.push_back({std::string(kKeptNoteRunsPiece), kept_note_runs(*text, note.author)});
    }
    sheet.comments[*cell] = std::move(note);
  }
  return {};
}

XlsxStatus read_threaded_comments_part(std::string_view target, ImportContext& ctx, model::Sheet& sheet) {
  auto part = read_related_xml(ctx, target);
  if (!part) return std::move(part).error();
  if (!*part) return {};
  const XmlElement& root = **part;

  // Maps to the cell rather than to the comment, since a later element for the same cell replaces
  // the stored comment.
  std::unordered_map<std::string, core::CellRef> threads;
  std::vector<PendingReply> replies;
  for (const XmlElement& c : root.children) {
    if (c.name != "threadedComment") continue;
    auto ref = attr(c, "ref");
    std::optional<core::CellRef> cell = ref ? core::parse_cell_ref(*ref) : std::nullopt;
    if (!cell) continue;
    std::string author;
    if (auto person = attr(c, "personId")) {
      auto found = ctx.persons.find(std::string(*person));
      if (found != ctx.persons.end()) author = found->second;
    }
    const XmlElement* text_element = child(c, "text");
    std::string text = text_element ? text_element->text : std::string();
    std::string date(attr(c, "dT").value_or(""));
    // A parent id makes the element a reply. Its own id is not entered in `threads`, so replies
    // can attach to a thread but not to another reply.
    if (auto parent = attr(c, "parentId")) {
      replies.push_back({std::string(*parent), std::move(author), std::move(text), std::move(date)});
      continue;
    }
    if (auto id = attr(c, "id")) threads[std::string(*id)] = *cell;
    model::Comment comment;
    comment.author = std::move(author);
    comment.text = std::move(text);
    comment.threaded = true;
    comment.resolved = attr_bool_or(c, "done", false);
    if (!date.empty()) comment.dates.push_back(std::move(date));
    sheet.comments[*cell] = std::move(comment);
  }
  // Replies attach after every element is read: a reply may come before its
  // thread in the part.
  for (PendingReply& reply : replies) {
    auto thread = threads.find(reply.parent_id);
    if (thread == threads.end()) continue;
    auto stored = sheet.comments.find(thread->second);
    if (stored == sheet.comments.end()) continue;
    model::Comment& comment = stored->second;
    // dates[0] belongs to the thread and dates[k + 1] to replies[k], so gaps are filled with empty
    // dates. With an undated thread and first reply, a dated second reply finds one reply stored,
    // pads to two entries and lands at index 2. This has to happen before the reply is added, as
    // the padding counts the replies so far.
    if (!reply.date.empty()) {
      while (comment.dates.size() < comment.replies.size() + 1) comment.dates.emplace_back();
      comment.dates.push_back(std::move(reply.date));
    }
    comment.replies.emplace_back(std::move(reply.author), std::move(reply.text));
  }
  return {};
}

void apply_note_visibility(const XmlElement& vml_root, model::Sheet& sheet) {
  visit_note_shapes(vml_root, 1, sheet);
}

}  // namespace xlsx
