#pragma once

// Capture of kept content while an XLSX package is read: the content-type
// view of the source package, the relationships of kept parts, the rule that
// decides which parts a relationship drags along, and the workbook-level and
// worksheet-level capture. Capture never fails an import: a group of content
// that cannot be kept is dropped with one notice.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/result.h"
#include "package/notices.h"
#include "xlsx/drawing/modelled_drawing.h"
#include "xlsx/package_names.h"
#include "xlsx/passthrough.h"

namespace package {
class XmlTokenizer;
}  // namespace package

namespace package {
class Package;
struct XmlElement;
}  // namespace package

namespace xlsx {

inline constexpr uint64_t kKeptBytesBudget = 268'435'456;
inline constexpr uint64_t kKeptPartsBudget = 4'096;
inline constexpr uint64_t kKeptPartCap = 67'108'864;
inline constexpr uint64_t kKeptSmallPartCap = 16'777'216;  // content types, relationships, VML
inline constexpr size_t kMaxKeptRelationships = 10'000;
inline constexpr size_t kMaxKeptDepth = 16;

// The source package as the capture sees it; lives for one import.
struct SourceContentTypes {
  std::unordered_map<std::string, std::string> defaults;   // lower-cased extension -> type
  std::unordered_map<std::string, std::string> overrides;  // normalised part name -> type
  uint64_t bytes_left = kKeptBytesBudget;
  uint64_t parts_left = kKeptPartsBudget;
  bool enabled = true;
  bool strict = false;
};

// Normalised names of every part kept so far in one import.
using KeptNames = std::unordered_set<std::string>;

// What the import carries for the capture between its steps.
struct PassthroughCapture {
  SourceContentTypes types;
  KeptNames kept_names;
};

// Never fails; a missing or damaged "[Content_Types].xml" and a Strict
// package only switch the capture off.
SourceContentTypes read_content_types(Package& package);

// All relationships of the part's relationships part ("" for the package
// root), in document order; none when it is absent.
core::Result<std::vector<KeptRelationship>> read_kept_part_rels(Package& package, std::string_view part_name);

struct ModelledTest {
  bool modelled = false;
  std::string_view segment;  // the type's last segment, source case
};
// Whether the model reads the relationship's target itself; a type whose
// segment is in `allowed` counts as unmodelled.
ModelledTest is_modelled_rel_type(const KeptRelationship& rel, std::span<const std::string_view> allowed);

// Keeps every part reachable from the start relationships in the owner
// record, or gives the reason none of them is kept.
core::Result<void> keep_part_tree(SourceContentTypes& types, Package& package, Passthrough& owner,
                                  std::span<const KeptRelationship> starts, KeptNames& kept_names,
                                  std::span<const std::string_view> allowed);

struct KeepRules {
  std::span<const std::string_view> allowed;  // modelled types kept all the same
  // Types whose relationships are kept without following them: another level
  // keeps their targets (a pivot table's cache belongs to the workbook).
  std::span<const std::string_view> linked;
  // A relationship whose target is missing or no valid part name is left out
  // of its part's relationships and named in `left_out`, instead of failing
  // the whole tree.
  bool skip_broken = false;
  std::vector<std::string>* left_out = nullptr;
};
core::Result<void> keep_part_tree_with(SourceContentTypes& types, Package& package, Passthrough& owner,
                                       std::span<const KeptRelationship> starts, KeptNames& kept_names,
                                       const KeepRules& rules);

// Relationship types of drawings, charts, pictures, pivot tables, slicers and
// timelines, which the model does not read from a file: kept whole.
std::span<const std::string_view> kept_object_rel_types();
// The sheet names that the formulas of a kept chart or pivot cache part name.
std::vector<std::string> part_sheet_refs(std::string_view content_type, std::string_view bytes);

// `loaded[i]`: whether the i-th "sheet" entry of the workbook part became a
// model worksheet.
// Relationships in `modelled` lead to content the model now holds (table
// slicers and their caches): they are not kept, nor the extension-list
// entries that list only them.
PassthroughRecord capture_workbook_passthrough(SourceContentTypes& types, Package& package,
                                               std::string_view workbook_part, const XmlElement& workbook,
                                               const std::vector<bool>& loaded, KeptNames& kept_names,
                                               NoticeList& notices,
                                               std::span<const std::string> modelled = {});

// The file's dates, last author, revision, language and the like, as the
// elements to put back into the core properties part on save; nothing when
// the package has no readable core properties.
void capture_core_properties(Passthrough& record, Package& package);
// The producer's application properties the model does not hold (its
// version, document security and the like), to put back into the extended
// properties part on save.
void capture_app_properties(Passthrough& record, Package& package);

// `cells`: the cells read from the sheet part, which it may run past the
// caps by, as when its cells were read. `drawings`: what the model took from
// the sheet's drawings; a drawing that cannot be kept is named only for what
// the model does not hold of it.
PassthroughRecord capture_sheet_passthrough(SourceContentTypes& types, Package& package,
                                            std::string_view sheet_part, std::string_view sheet_name,
                                            KeptNames& kept_names, NoticeList& notices,
                                            std::span<const std::string> modelled = {}, uint64_t cells = 0,
                                            std::span<const ModelledAnchors> drawings = {});

// The extension-list entry without the elements that name one of `ids` by
// relationship id; none when no such element remains.
std::optional<std::string> without_listed_ids(std::string_view ext, std::span<const std::string> ids);

// The conditional formats at `positions` of the sheet part's 2010
// extension (ImportContext::x14_cf_unmodelled), each whole as an
// "x14ConditionalFormatting" piece with the namespaces it uses; `cells` as
// for capture_sheet_passthrough.
std::vector<KeptXml> capture_x14_formats(Package& package, std::string_view sheet_part, uint64_t cells,
                                         std::span<const uint32_t> positions);

// The record with `pieces` added (a record made for them when there is none).
PassthroughRecord with_kept_xml(PassthroughRecord record, std::vector<KeptXml>& pieces);

// ---- Pieces of the worksheet capture, exposed for the writers and tests ----

// (prefix, namespace URI) declared on a worksheet root.
using NamespaceDecls = std::vector<std::pair<std::string, std::string>>;

struct SheetFragment {
  std::string kind;  // "picture", "oleObjects" or "controls"
  std::string text;
};

// The element's text with the root's namespace declarations it lacks added
// to its start tag, so that it stays well-formed wherever it is written.
std::string with_root_namespaces(std::string_view text, const NamespaceDecls& root_namespaces);

// What one walk over the children of a worksheet or workbook root finds.
struct PartRootScan {
  NamespaceDecls namespaces;
  std::optional<std::string> legacy_drawing_id;
  std::optional<std::string> page_setup_id;
  std::optional<std::string> drawing_id;
  std::vector<SheetFragment> fragments;
  // ("legacyDrawingHF" or "pivotCaches", the element's text).
  std::vector<std::pair<std::string, std::string>> elements;
  // Every "ext" entry of the root's extension list.
  std::vector<std::string> extensions;
};
// False when the markup breaks before the root ends.
bool scan_part_root(std::string_view text, PartRootScan& scan);
// The same over tokens that may come from a streamed part, whose passed
// text is released as the scan goes.
bool scan_part_root(XmlTokenizer& tokens, PartRootScan& scan);

// Adds the element's text as a fragment when it is the sheet's first of a
// kept kind, with the root's namespace declarations it lacks added to its
// start tag.
void keep_sheet_fragment(std::vector<SheetFragment>& fragments, std::string_view text,
                         std::string_view local_name, const NamespaceDecls& root_namespaces);

struct ByteSpan {
  size_t begin = 0;
  size_t end = 0;
  friend bool operator==(const ByteSpan&, const ByteSpan&) = default;
};
// The byte ranges of the `v:shape` elements of a VML text, in order.
std::vector<ByteSpan> vml_shape_spans(std::string_view vml);
// The VML text without the shapes of notes; everything else stays byte for byte.
std::string strip_note_shapes(std::string_view vml);

}  // namespace xlsx
