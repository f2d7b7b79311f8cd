/*
 * Copies an XML fragment token by token and rebuilds its start and empty tags, passing
 * relationship ids through a mapper. Collecting and replacing ids are both runs of
 * rewrite_fragment_rel_ids with a different mapper, so they recognise the same attributes as
 * references. Prefixes learned from namespace declarations build up in one RewriteState during a
 * run.
 */
#include "xlsx/rel_id_rewrite.h"

#include <unordered_set>

#include "package/xml/utf8_scan.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_tokenizer.h"
#include "package/xml/xml_write.h"
#include "xlsx/package_names.h"

namespace xlsx {

namespace {

constexpr size_t kMaxFragmentDepth = 256;

struct RewriteState {
  // Prefixes bound to a relationships namespace anywhere before; not scoped,
  // so a prefix stays known for the rest of the fragment.
  std::unordered_set<std::string> rel_prefixes;
};

// "r:id" gives "r"; a name without a colon gives an empty prefix, which is never treated as a
// reference.
std::string_view attribute_prefix(std::string_view name) {
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

// Writes " name="value"" with the value as written in the source; a value
// that was single-quoted and holds a double quote gets it as a reference.
void append_raw_attribute(std::string& out, std::string_view name, std::string_view raw) {
  out += ' ';
  out += name;
  out += "=\"";
  for (char c : raw) {
    if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  out += '"';
}

// Rebuilds one tag from its attributes, leaving one space before each and double quotes around
// each value. On false, `out` may hold part of the tag, so the caller has to drop the whole
// result.
bool rewrite_tag(RewriteState& state, const XmlToken& token, bool empty, RelIdMapper map, std::string& out) {
  std::vector<XmlRawAttribute> attributes;
  XmlAttributeScanner scan(token.content);
  XmlRawAttribute a;
  while (scan.next(a)) {
    if (!a.ok) return false;
    attributes.push_back(a);
  }
  // Declarations are gathered before anything is written, because attribute order is free in XML:
  // in a tag with r:id ahead of xmlns:r, the prefix must already be known when r:id is reached.
  for (const XmlRawAttribute& at : attributes) {
    if (at.name.substr(0, 6) != "xmlns:") continue;
    if (at.value == kTransitionalRelNamespace || at.value == kStrictRelNamespace)
      state.rel_prefixes.insert(std::string(at.name.substr(6)));
  }
  out += '<';
  out += token.name;
  for (const XmlRawAttribute& at : attributes) {
    std::string_view prefix = attribute_prefix(at.name);
    // Namespace declarations are copied as they are, even though "xmlns:r" has a prefix of its
    // own.
    const bool reference = at.name.substr(0, 5) != "xmlns" && !prefix.empty() &&
                           state.rel_prefixes.count(std::string(prefix)) != 0;
    if (!reference) {
      append_raw_attribute(out, at.name, at.value);
      continue;
    }
    std::string value;
    // The mapper gets the id with character references resolved, and its answer is escaped again
    // below.
    if (!append_xml_text(value, at.value)) return false;  // invalid UTF-8 or damaged text
    std::optional<std::string> mapped = map(value);
    if (!mapped) return false;
    out += ' ';
    out += at.name;
    out += "=\"";
    append_xml_escaped_attr(out, *mapped);
    out += '"';
  }
  out += empty ? "/>" : ">";
  return true;
}

}  // namespace

std::optional<std::string> rewrite_fragment_rel_ids(std::string_view fragment, RelIdMapper map) {
  RewriteState state;
  std::string out;
  out.reserve(fragment.size() + 16);
  XmlTokenizer tokens(fragment);
  size_t depth = 0;
  for (;;) {
    const size_t start = tokens.position();
    XmlToken token = tokens.next();
    const std::string_view source = fragment.substr(start, tokens.position() - start);
    switch (token.kind) {
      case XmlTokenKind::End:
        // Copied text and attributes have not been checked on the way, so the finished output is
        // scanned once as a whole.
        if (find_utf8_fault(out)) return std::nullopt;
        return out;
      case XmlTokenKind::Error:
        return std::nullopt;
      case XmlTokenKind::StartTag:
        // Only start tags count towards depth, as an empty tag encloses nothing; the 257th open
        // level fails.
        if (++depth > kMaxFragmentDepth) return std::nullopt;
        // Source ahead of the tag's own offset is kept unchanged before the rebuilt tag.
        out.append(fragment.substr(start, token.offset - start));
        if (!rewrite_tag(state, token, false, map, out)) return std::nullopt;
        break;
      case XmlTokenKind::EmptyTag:
        out.append(fragment.substr(start, token.offset - start));
        if (!rewrite_tag(state, token, true, map, out)) return std::nullopt;
        break;
      case XmlTokenKind::EndTag:
        // The guard stops the unsigned depth from wrapping at an end tag with no open element.
        if (depth > 0) --depth;
        out.append(source);
        break;
      default:
        out.append(source);
        break;
    }
  }
}

std::optional<std::vector<std::string>> collect_rel_ids(std::string_view fragment) {
  std::vector<std::string> ids;
  auto collect = [&](std::string_view id) -> std::optional<std::string> {
    ids.emplace_back(id);
    // Returning the id unchanged lets the run go on; the rewritten text is discarded and only the
    // list is used.
    return std::string(id);
  };
  if (!rewrite_fragment_rel_ids(fragment, collect)) return std::nullopt;
  return ids;
}

std::optional<std::string> rewrite_rel_ids(std::string_view fragment, const RelIdMap& ids) {
  auto lookup = [&](std::string_view id) -> std::optional<std::string> {
    auto it = ids.find(std::string(id));
    // One id without an entry fails the whole fragment, so no old id is left among the new ones.
    if (it == ids.end()) return std::nullopt;
    return it->second;
  };
  return rewrite_fragment_rel_ids(fragment, lookup);
}

}  // namespace xlsx
