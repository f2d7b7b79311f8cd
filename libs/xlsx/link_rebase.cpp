#include "xlsx/link_rebase.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/ascii.h"
#include "model/workbook.h"
#include "package/xml/utf8_scan.h"
#include "xlsx/package_names.h"
#include "xlsx/passthrough.h"

namespace xlsx {

namespace {

// Both slash styles count everywhere, so "a/b" and "a\b" split alike.
bool is_separator(char c) { return c == '/' || c == '\\'; }

// For "C:\docs" the length is 2 and has_root is true; for "/docs" the length is 0 and has_root is
// true, since the root slash is not counted in the prefix.
struct Prefix {
  size_t length = 0;      // bytes of the prefix as written
  bool has_root = false;  // a separator follows (or the prefix implies one)
  bool absolute = false;
};

// The component up to the next separator from `pos`.
size_t component_end(std::string_view path, size_t pos) {
  while (pos < path.size() && !is_separator(path[pos])) ++pos;
  return pos;
}

// Recognises the double-separator forms first, then a drive, then a lone "/". A path that matches
// none of them, such as "docs" or "\docs", comes back with absolute false, which makes
// normalize_link_path give none.
Prefix read_prefix(std::string_view path) {
  Prefix p;
  const size_t n = path.size();
  if (n >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    if (n >= 4 && (path[2] == '?' || path[2] == '.') && is_separator(path[3])) {
      // Verbatim (\\?\) or device (\\.\) prefix.
      size_t end = component_end(path, 4);
      // "\\?\UNC\server\share\x" needs two more components in its prefix, so that server and share
      // are never taken for folders that ".." could remove.
      if (path[2] == '?' && core::ascii_iequals(path.substr(4, end - 4), "UNC") && end < n) {
        end = component_end(path, end + 1);               // server
        if (end < n) end = component_end(path, end + 1);  // share
      }
      p.length = end;
    } else {
      // A share: \\server\share.
      size_t server_end = component_end(path, 2);
      // A server without a share, as in "\\server", names no folder and stays non-absolute.
      if (server_end == 2 || server_end >= n) return p;
      size_t share_end = component_end(path, server_end + 1);
      if (share_end == server_end + 1) return p;
      p.length = share_end;
    }
    p.absolute = true;
    p.has_root = p.length < n;
    return p;
  }
  if (n >= 2 && core::is_ascii_alpha(path[0]) && path[1] == ':') {
    p.length = 2;
    // "C:book" depends on the drive's current folder, so only a drive followed by a separator is
    // absolute.
    p.has_root = n > 2 && is_separator(path[2]);
    p.absolute = p.has_root;
    return p;
  }
  if (n >= 1 && path[0] == '/') {
    p.absolute = true;
    p.has_root = true;
  }
  return p;
}

bool is_hex(char c) { return core::is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Expects a character that is_hex accepted. Setting bit 0x20 lower-cases a letter: 'B' becomes
// 'b', which gives 11.
int hex_digit_value(char c) {
  if (core::is_ascii_digit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// "a%20b" becomes "a b"; a "%" without two hex digits after it stays as written.
std::string percent_decode(std::string_view piece) {
  std::string out;
  out.reserve(piece.size());
  for (size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] == '%' && i + 2 < piece.size() && is_hex(piece[i + 1]) && is_hex(piece[i + 2])) {
      out += char(hex_digit_value(piece[i + 1]) * 16 + hex_digit_value(piece[i + 2]));
      i += 2;
    } else {
      out += piece[i];
    }
  }
  // "%E9" decodes to a lone byte that is not valid UTF-8, so the piece is returned undecoded.
  if (find_utf8_fault(out)) return std::string(piece);
  return out;
}

// Web addresses, "file:" references and drive letters all begin with a scheme.
bool begins_with_scheme(std::string_view target) {
  // The colon must come before any slash: "dir/a:b" has no scheme, because "/" fails the character
  // test below.
  size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon == 0 || !core::is_ascii_alpha(target[0])) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = target[i];
    if (!core::is_ascii_alpha(c) && !core::is_ascii_digit(c) && c != '+' && c != '-' && c != '.')
      return false;
  }
  return true;
}

// One path component in two spellings: the plain text serves comparison with folder names and the
// "file:" form, the encoded one serves relative targets.
struct LinkEntry {
  std::string text;
  std::string encoded;
};

// Resolves the target from the source folder. With source "/a/b", new folder "/a/c" and target
// "x.xlsx", the entries are a, b, x.xlsx; one folder is shared, so the result is "../b/x.xlsx".
std::optional<std::string> rebased_target(std::string_view target, const LinkPath& source,
                                          const LinkPath& dest) {
  // Targets with a scheme or a leading separator do not depend on the folder and need no rebase.
  if (target.empty() || begins_with_scheme(target) || is_separator(target[0])) return std::nullopt;
  std::vector<LinkEntry> entries;
  for (const std::string& folder : source.folders)
    entries.push_back({folder, percent_encode_segment(folder)});
  size_t pos = 0;
  while (pos <= target.size()) {
    size_t end = component_end(target, pos);
    std::string_view piece = target.substr(pos, end - pos);
    pos = end + 1;
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      // A target that climbs above the root cannot be resolved and is left alone, whereas
      // normalize_link_path ignores such a "..".
      if (entries.empty()) return std::nullopt;
      entries.pop_back();
      continue;
    }
    // The piece is kept as written for output, so existing escapes are not encoded twice.
    entries.push_back({percent_decode(piece), std::string(piece)});
  }
  if (entries.empty()) return std::nullopt;

  std::string out;
  // Heads match whatever their ASCII case, but folders must match exactly; a folder in another
  // letter case only makes the path climb out and back in. The last entry is never counted as
  // shared, so the result always ends in a name.
  if (core::ascii_iequals(source.head, dest.head)) {
    const size_t k = entries.size();
    const size_t n = dest.folders.size();
    size_t c = 0;
    while (c < n && c + 1 < k && entries[c].text == dest.folders[c]) ++c;
    for (size_t i = c; i < n; ++i) out += "../";
    for (size_t i = c; i < k; ++i) {
      if (i > c) out += '/';
      out += entries[i].encoded;
    }
    return out;
  }
  // No relative path leads from one drive or share to another, so the address is written in full,
  // with plain text and the separator style of the head.
  const char separator = source.head.find('\\') != std::string::npos ? '\\' : '/';
  out = "file:///" + source.head;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += separator;
    out += entries[i].text;
  }
  return out;
}

bool is_link_path_relationship(const KeptRelationship& rel) {
  return rel.external && rel_type_is(rel, "externalLinkPath");
}

}  // namespace

// "C:/a/./b/../c" gives the head "C:\" and the folders a, c. The root separator is written in one
// style, so "C:/" and "C:\" compare equal.
std::optional<LinkPath> normalize_link_path(std::string_view path) {
  const Prefix prefix = read_prefix(path);
  if (!prefix.absolute) return std::nullopt;
  LinkPath out;
  out.head.assign(path.substr(0, prefix.length));
  if (prefix.has_root) out.head += prefix.length == 0 ? '/' : '\\';
  size_t pos = prefix.length;
  while (pos < path.size()) {
    while (pos < path.size() && is_separator(path[pos])) ++pos;
    size_t end = component_end(path, pos);
    std::string_view part = path.substr(pos, end - pos);
    pos = end;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!out.folders.empty()) out.folders.pop_back();
      continue;
    }
    out.folders.push_back(utf8_lossy(part));
  }
  return out;
}

std::string percent_encode_segment(std::string_view segment) {
  static constexpr std::string_view kKept = "-._~!$&'()+,;=@";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(segment.size());
  for (char ch : segment) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || core::is_ascii_alpha(ch) || core::is_ascii_digit(ch) ||
        kKept.find(ch) != std::string_view::npos) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The result still ends in a separator when the file lies directly under the root; without it
// "C:\book.xlsx" would give "C:", which is not absolute.
std::optional<std::string> workbook_source_folder(const model::Workbook& wb) {
  if (!wb.source_path || wb.source_path->path.empty()) return std::nullopt;
  std::string_view path = wb.source_path->path;
  size_t last = path.find_last_of("/\\");
  if (last == std::string_view::npos) return std::nullopt;
  // Keep the root separator of a file at the top ("C:\book.xlsx", "/book.xlsx").
  const Prefix prefix = read_prefix(path);
  size_t cut = last;
  if (last < prefix.length + (prefix.has_root ? 1 : 0)) cut = prefix.length + (prefix.has_root ? 1 : 0);
  return std::string(path.substr(0, std::max(cut, size_t(1))));
}

std::optional<model::Workbook> rebase_external_links(const model::Workbook& wb, std::string_view new_folder) {
  if (!wb.passthrough) return std::nullopt;
  auto source_folder = workbook_source_folder(wb);
  if (!source_folder) return std::nullopt;
  auto source = normalize_link_path(*source_folder);
  auto dest = normalize_link_path(new_folder);
  if (!source || !dest || *source == *dest) return std::nullopt;

  std::vector<KeptPart> parts = wb.passthrough->parts;
  bool changed = false;
  for (KeptPart& part : parts) {
    for (KeptRelationship& rel : part.rels) {
      if (!is_link_path_relationship(rel)) continue;
      if (auto target = rebased_target(rel.target, *source, *dest)) {
        rel.target = std::move(*target);
        changed = true;
      }
    }
  }
  if (!changed) return std::nullopt;
  // The kept parts go into a new record because the workbook holds its record through a shared
  // pointer; editing that one would change the targets of the original too.
  auto record = std::make_shared<Passthrough>(*wb.passthrough);
  record->parts = std::move(parts);
  model::Workbook copy = wb;
  copy.passthrough = std::move(record);
  return copy;
}

}  // namespace xlsx
