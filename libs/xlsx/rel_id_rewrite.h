#pragma once

// Relationship ids inside kept XML: the capture collects the ids a fragment
// refers to, the writers give them the ids of the new package. The fragment
// is read as a stream of tokens and written again; only attributes whose
// prefix is bound to a relationships namespace change.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formula/function_ref.h"

namespace xlsx {

inline constexpr std::string_view kTransitionalRelNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kStrictRelNamespace =
    "http://purl.oclc.org/ooxml/officeDocument/relationships";

// Old id -> new id, or none to fail the fragment.
using RelIdMapper = formula::FunctionRef<std::optional<std::string>(std::string_view)>;
using RelIdMap = std::unordered_map<std::string, std::string>;

// None when the fragment is damaged (bad markup, nesting deeper than 256,
// invalid UTF-8) or the mapper refuses an id.
std::optional<std::string> rewrite_fragment_rel_ids(std::string_view fragment, RelIdMapper map);

// Every relationship id the fragment refers to, in order (repeats included).
std::optional<std::vector<std::string>> collect_rel_ids(std::string_view fragment);
std::optional<std::string> rewrite_rel_ids(std::string_view fragment, const RelIdMap& ids);

}  // namespace xlsx
