/*
 * Gathers from an open package what the model does not hold and returns it as a shared constant
 * record, or null when there is nothing to keep. read_content_types comes first: it decides
 * whether keeping is possible, and its result carries the byte and part budgets that the captures
 * draw down. capture_workbook_passthrough then goes from the package root to the workbook's
 * relationships and XML, sending part trees through keep_part_tree_with and storing XML pieces as
 * text. The set of kept names is shared by these steps, so a part reached by several routes is
 * stored once. A tree that cannot be kept is left out with a notice.
 */
#include "xlsx/passthrough_capture.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <utility>

#include "core/ascii.h"
#include "package/package.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_write.h"
#include "package/zip/zip_writer.h"
#include "xlsx/kept_element_xml.h"
#include "xlsx/passthrough_write.h"
#include "xlsx/rel_id_rewrite.h"

namespace xlsx {

namespace {

// Relationship type segments whose targets the model reads itself, lower case.
constexpr std::array<std::string_view, 40> kModelledRelTypes = {"officedocument",
                                                                "core-properties",
                                                                "extended-properties",
                                                                "worksheet",
                                                                "chartsheet",
                                                                "dialogsheet",
                                                                "xlmacrosheet",
                                                                "drawing",
                                                                "chart",
                                                                "chartex",
                                                                "chartstyle",
                                                                "chartcolorstyle",
                                                                "chartusershapes",
                                                                "table",
                                                                "pivottable",
                                                                "pivotcachedefinition",
                                                                "pivotcacherecords",
                                                                "comments",
                                                                "vmldrawing",
                                                                "threadedcomment",
                                                                "person",
                                                                "sharedstrings",
                                                                "styles",
                                                                "theme",
                                                                "sheetmetadata",
                                                                "calcchain",
                                                                "vbaproject",
                                                                "rdrichvalue",
                                                                "rdrichvaluestructure",
                                                                "rdrichvaluetypes",
                                                                "rdrichvaluewebimage",
                                                                "rdarray",
                                                                "rdsupportingpropertybag",
                                                                "rdsupportingpropertybagstructure",
                                                                "richvaluerel",
                                                                "slicer",
                                                                "slicercache",
                                                                "timeline",
                                                                "timelinecache",
                                                                "powerpivotdata"};

// What the model does not read from a file although it holds such objects
// when they are made in the program: kept whole with their relationships.
// Pivot tables are not among them: every save writes them, with fresh caches.
constexpr std::array<std::string_view, 13> kKeptObjectTypes = {
    "drawing", "chart",       "chartex",  "chartstyle",    "chartcolorstyle", "chartusershapes", "image",
    "slicer",  "slicercache", "timeline", "timelinecache", "vmldrawing",      "powerpivotdata"};

// What a kept chart, macro or dialog sheet may lead to although the model
// reads such parts.
constexpr std::array<std::string_view, 10> kChartSheetAllowedTypes = {
    "chartsheet",      "drawing",         "chart",      "chartex",     "chartstyle",
    "chartcolorstyle", "chartusershapes", "vmldrawing", "dialogsheet", "xlmacrosheet"};

// Every Strict namespace URI begins so.
constexpr std::string_view kStrictUriPrefix = "http://purl.oclc.org/";
// Matched without regard to letter case when read, but written back in this spelling.
constexpr std::string_view kCalcFeaturesExtUri = "{B58B0392-4F1F-4190-BB64-5DF3571DCE5F}";
constexpr std::string_view kCalcFeaturesNamespace =
    "http://schemas.microsoft.com/office/spreadsheetml/2018/calcfeatures";

// An empty part name stands for the package root and gives "_rels/.rels"; "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels".
std::string rels_part_name(std::string_view part_name) {
  auto [folder, file] = split_part_path(part_name);
  return folder.empty() ? fmt::format("_rels/{}.rels", file) : fmt::format("{}/_rels/{}.rels", folder, file);
}

// A kept part is written back under its own name, so the name must stay a
// plain part of the package: never the content-types part, a relationships
// part or a name with empty or dot segments.
bool is_keepable_part_name(std::string_view normalised) {
  // The comparison is with lower-case text only, so callers must pass the name through
  // normalize_part_name first.
  if (normalised.empty() || normalised == "[content_types].xml") return false;
  size_t start = 0;
  // The bound includes the end of the name so that a trailing slash is caught: for "a/b/" the last
  // round starts at 4, finds an empty segment and refuses the name.
  while (start <= normalised.size()) {
    size_t slash = normalised.find('/', start);
    if (slash == std::string_view::npos) slash = normalised.size();
    std::string_view segment = normalised.substr(start, slash - start);
    if (segment.empty() || segment == "." || segment == ".." || segment == "_rels") return false;
    start = slash + 1;
  }
  // The length test keeps the subtraction from wrapping around for names shorter than the suffix.
  return normalised.size() < 5 || normalised.substr(normalised.size() - 5) != ".rels";
}

// An Override for the exact part wins over the Default of its extension, as the package
// conventions ask. For "xl/media/image1.png" without an Override the answer is the type registered
// for "png". A name without a dot in its last segment can only be typed by an Override; with
// neither, the result is empty and keep_part_tree_with refuses the part.
std::optional<std::string_view> content_type_of(const SourceContentTypes& types,
                                                const std::string& normalised) {
  if (auto it = types.overrides.find(normalised); it != types.overrides.end()) return it->second;
  std::string_view file = normalised;
  // Only the last segment is searched for a dot, so a dot in a folder name is not taken for an
  // extension.
  if (size_t slash = file.rfind('/'); slash != std::string_view::npos) file = file.substr(slash + 1);
  size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  if (auto it = types.defaults.find(std::string(file.substr(dot + 1))); it != types.defaults.end())
    return it->second;
  return std::nullopt;
}

// Stops at the largest value instead of wrapping to a small sum that would slip under a size
// limit.
uint64_t saturating_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
// Stops at zero, so a budget cannot wrap around to a huge one.
uint64_t floored_sub(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

// Treats relationships that cannot be read like an empty list, for callers that go on with
// whatever is there. Callers that must tell the two apart use read_kept_part_rels itself.
std::vector<KeptRelationship> rels_or_none(Package& package, std::string_view part_name) {
  auto rels = read_kept_part_rels(package, part_name);
  return rels ? std::move(rels).value() : std::vector<KeptRelationship>();
}

// Points into the workbook's XML tree and the relationship vector it was built from; both must
// stay alive and unchanged while the entry is in use.
struct ChartSheetEntry {
  const XmlElement* entry;
  const KeptRelationship* rel;
  uint64_t position;
};

// Sheets the model does not load but keeps whole: chart sheets, and macro
// and dialog sheets, whose cells and controls only a macro engine uses.
bool is_unloaded_sheet_type(const KeptRelationship& rel) {
  return rel_type_is(rel, "chartsheet") || rel_type_is(rel, "dialogsheet") || is_macro_sheet_rel(rel);
}

// Lists the sheets to keep whole, each with the number of loaded worksheets before it. `loaded`
// has one flag per "sheet" element in file order, counting the sheets that were not loaded as
// well. With the sheets A (loaded), Chart1 (not loaded) and B (loaded), Chart1 gets position 1,
// which places it just before B on save.
std::vector<ChartSheetEntry> chart_sheet_entries(const XmlElement& workbook, const std::vector<bool>& loaded,
                                                 const std::vector<KeptRelationship>& rels) {
  std::vector<ChartSheetEntry> out;
  const XmlElement* sheets = child(workbook, "sheets");
  if (!sheets) return out;
  uint64_t loaded_before = 0;
  size_t i = 0;
  for (const XmlElement& entry : sheets->children) {
    if (entry.name != "sheet") continue;
    if (i < loaded.size() && loaded[i]) {
      // Only loaded sheets move the position on; two chart sheets in a row therefore share one
      // position and keep their order through the order of the list.
      ++loaded_before;
    } else if (auto id = attr(entry, "id")) {
      const KeptRelationship* rel = find_kept_relationship(rels, *id);
      // An entry whose relationship is missing or of another type is passed over without a notice
      // here.
      if (rel && is_unloaded_sheet_type(*rel)) out.push_back({&entry, rel, loaded_before});
    }
    // Advances for each "sheet" element, loaded or not, to stay in step with `loaded`.
    ++i;
  }
  return out;
}

std::string entry_name(const XmlElement& entry) { return std::string(attr(entry, "name").value_or("")); }

// The numbers are those of KeptChartSheet::state; a missing or unknown state counts as visible.
uint8_t chart_sheet_state(const XmlElement& entry) {
  auto state = attr(entry, "state");
  if (state == "hidden") return 1;
  if (state == "veryHidden") return 2;
  return 0;
}

// The macro project itself is read into the model; its signatures are kept
// with the relationships that lead to them.
void capture_vba_signatures(SourceContentTypes& types, Package& package, Passthrough& record,
                            const KeptRelationship& project, KeptNames& kept_names, NoticeList& notices) {
  auto rels = read_kept_part_rels(package, project.target);
  if (!rels || rels->empty()) return;
  // A scratch owner is needed because keep_part_tree adds the starting relationships to its
  // owner's `rels`, which in `record` belong to the workbook part. Ids are unique only within one
  // source part, so a signature's "rId1" would be taken for the workbook's own "rId1" and not be
  // added.
  Passthrough scratch;
  if (auto kept = keep_part_tree(types, package, scratch, *rels, kept_names, {}); !kept) {
    // Nothing has reached `record` at this point, so a failure leaves it as it was.
    notices.push(fmt::format("the signature of the macro project was dropped: {}", kept.error()));
    return;
  }
  record.vba_rels = std::move(scratch.rels);
  for (KeptPart& p : scratch.parts) record.parts.push_back(std::move(p));
}

// The theme is read into the model; the pictures its fills show are kept with
// the relationships that lead to them, for the theme part written back.
void capture_theme_pictures(SourceContentTypes& types, Package& package, Passthrough& record,
                            const KeptRelationship& theme, KeptNames& kept_names, NoticeList& notices) {
  auto rels = read_kept_part_rels(package, theme.target);
  if (!rels || rels->empty()) return;
  Passthrough scratch;
  // Lets image relationships through even if they were to count as modelled; a theme that leads to
  // a modelled type makes the whole capture fail.
  constexpr std::string_view kPictures[] = {"image"};
  if (auto kept = keep_part_tree(types, package, scratch, *rels, kept_names, kPictures); !kept) {
    notices.push(fmt::format("the pictures of the theme's fills were dropped: {}", kept.error()));
    return;
  }
  record.theme_rels = std::move(scratch.rels);
  for (KeptPart& p : scratch.parts) record.parts.push_back(std::move(p));
}

// Keeps the links to other workbooks all together or not at all. SpreadsheetML formulas name an
// external workbook by its place in this list, as in [2]Sheet1!A1, so leaving out one entry would
// make the later numbers point to the wrong workbook. That is why one unusable link ends the
// capture, and why the ids are written in the order they were read.
void capture_external_references(SourceContentTypes& types, Package& package, Passthrough& record,
                                 const XmlElement& workbook, const std::vector<KeptRelationship>& rels,
                                 KeptNames& kept_names, NoticeList& notices) {
  const XmlElement* refs = child(workbook, "externalReferences");
  if (!refs) return;
  std::vector<std::string> ids;
  for (const XmlElement& r : refs->children) {
    if (r.name != "externalReference") continue;
    if (auto id = attr(r, "id")) ids.emplace_back(*id);
  }
  if (ids.empty()) return;
  std::vector<KeptRelationship> starts;
  for (const std::string& id : ids) {
    // Checked for all the links before any part is read, so this exit leaves nothing half kept.
    const KeptRelationship* rel = find_kept_relationship(rels, id);
    if (!rel || !rel_type_is(*rel, "externalLink")) {
      notices.push("links to external workbooks were dropped: a link has no part");
      return;
    }
    starts.push_back(*rel);
  }
  // The starts go in with one call, which makes the parts of all links succeed or fail together.
  if (auto kept = keep_part_tree(types, package, record, starts, kept_names, {}); !kept) {
    notices.push(fmt::format("links to external workbooks were dropped: {}", kept.error()));
    return;
  }
  // The namespace prefix is declared on the element itself, so the piece is well-formed on its own
  // wherever it is inserted.
  std::string text = fmt::format("<externalReferences xmlns:r=\"{}\">",
                                 "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
  for (const std::string& id : ids) {
    text += "<externalReference r:id=\"";
    append_xml_escaped_attr(text, id);
    text += "\"/>";
  }
  text += "</externalReferences>";
  record.xml.push_back({"externalReferences", std::move(text)});
  // Given on success too, since the user should know that the linked values stay as they were
  // read.
  notices.push("links to external workbooks were kept; they are not followed or refreshed");
}

// Slicer caches and timeline caches with the workbook elements that list
// them, the signatures of the macro project and the theme's pictures.
void capture_workbook_objects(SourceContentTypes& types, Package& package, Passthrough& record,
                              std::string_view workbook_part, const std::vector<KeptRelationship>& rels,
                              KeptNames& kept_names, NoticeList& notices,
                              std::span<const std::string> modelled) {
  bool any = false;
  for (const KeptRelationship& r : rels) {
    // Relationships listed in `modelled` are left to the model; keeping their parts as well would
    // store the same object twice.
    if (r.external || std::find(modelled.begin(), modelled.end(), r.id) != modelled.end()) continue;
    const std::string_view segment = rel_type_segment(r.type);
    if (core::ascii_iequals(segment, "vbaProject")) {
      capture_vba_signatures(types, package, record, r, kept_names, notices);
      continue;
    }
    if (core::ascii_iequals(segment, "theme")) {
      capture_theme_pictures(types, package, record, r, kept_names, notices);
      continue;
    }
    if (!core::ascii_iequals(segment, "slicerCache") && !core::ascii_iequals(segment, "timelineCache"))
      continue;
    // Set before the cache is tried, so that the extension lists are still examined when keeping
    // it fails, and the user hears that its entry was dropped.
    any = true;
    std::vector<std::string> left_out;
    KeepRules rules;
    rules.allowed = kKeptObjectTypes;
    // A broken link inside a cache's tree costs only that link, not the cache; the names gathered
    // in `left_out` become notices below.
    rules.skip_broken = true;
    rules.left_out = &left_out;
    if (auto kept = keep_part_tree_with(types, package, record, std::span(&r, 1), kept_names, rules); !kept)
      notices.push(fmt::format("{} {} was dropped: {}", segment, r.target, kept.error()));
    for (const std::string& name : left_out)
      notices.push(
          fmt::format("a link to {} was left out: the part is missing or its name is not valid", name));
  }
  // The workbook part is read again only when it had a slicer or timeline cache outside
  // `modelled`.
  if (!any) return;
  auto bytes = read_part_bytes(package, workbook_part, kMaxPartBytes);
  if (!bytes || !bytes->has_value()) return;
  PartRootScan scan;
  // The decoded text is a temporary that ends with this statement; the scan's extensions are
  // strings of their own and can be used afterwards.
  if (!scan_part_root(decode_xml_bytes(**bytes).view(), scan)) return;
  // True only if the text names at least one relationship and each one is in record.rels, so a
  // kept extension cannot name an id that the record lacks.
  auto all_kept = [&](std::string_view text) {
    auto ids = collect_rel_ids(text);
    if (!ids || ids->empty()) return false;
    for (const std::string& id : *ids) {
      if (!find_kept_relationship(record.rels, id)) return false;
    }
    return true;
  };
  for (std::string& listed : scan.extensions) {
    auto ids = collect_rel_ids(listed);
    if (!ids || ids->empty()) continue;
    // Entries of modelled relationships are cut out first, because nothing was kept for them and
    // all_kept would refuse the whole extension. With rId7 modelled and rId8 kept, an extension
    // that lists both is stored with rId8 alone. If nothing is left after the cut, the extension
    // is skipped without a notice.
    std::optional<std::string> text = without_listed_ids(listed, modelled);
    if (!text) continue;
    if (all_kept(*text)) {
      record.xml.push_back({"relExt", std::move(*text)});
    } else {
      notices.push("slicers or timelines were dropped: a cache they use cannot be kept");
    }
  }
}

}  // namespace

// Ids are compared exactly, including letter case, and the first match wins. The result points
// into `rels` and is invalid once that vector grows.
const KeptRelationship* find_kept_relationship(const std::vector<KeptRelationship>& rels,
                                               std::string_view id) {
  for (const KeptRelationship& r : rels) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

// Works on the text instead of a parsed tree, so what remains keeps its prefixes and spelling.
// Each self-closing element that names one of `ids` is cut out whole. The result is empty when no
// relationship id remains or the ids of the remaining text cannot be collected.
std::optional<std::string> without_listed_ids(std::string_view ext, std::span<const std::string> ids) {
  std::string text(ext);
  for (const std::string& id : ids) {
    // The closing quote is part of the search, so rId5 does not match rId50.
    const std::string quoted = "id=\"" + id + "\"";
    for (size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at)) {
      const size_t open = text.rfind('<', at);
      const size_t close = text.find("/>", at);
      // A '>' before the next "/>" means that the element naming the id is not self-closing.
      // Cutting up to that "/>" would take part of its content with it, so such an element stays
      // and the search goes on behind the match.
      if (open == std::string::npos || close == std::string::npos || text.find('>', at) < close) {
        at += quoted.size();
        continue;
      }
      // The 2 covers the "/>" itself. The search resumes where the element began, as the text
      // after it has moved there.
      text.erase(open, close + 2 - open);
      at = open;
    }
  }
  auto left = collect_rel_ids(text);
  if (!left || left->empty()) return std::nullopt;
  return text;
}

namespace {

// Rebuilds the element from a fixed list of attributes, so others in the source are not carried
// over. Absent attributes are skipped; an element with none of them still gives an empty
// fileVersion.
void capture_file_version(Passthrough& record, const XmlElement& workbook) {
  const XmlElement* version = child(workbook, "fileVersion");
  if (!version) return;
  std::string text = "<fileVersion";
  for (std::string_view name : {"appName", "lastEdited", "lowestEdited", "rupBuild", "codeName"}) {
    auto value = attr(*version, name);
    if (!value) continue;
    text += fmt::format(" {}=\"", name);
    append_xml_escaped_attr(text, *value);
    text += '"';
  }
  text += "/>";
  record.xml.push_back({"fileVersion", std::move(text)});
}

// `local` is the name looked up in the part that was read and `written` the prefixed name put out;
// the prefixes must be declared by the part the text is placed in. `w3c_date` adds the xsi:type
// attribute that package core properties require on their created and modified dates.
struct KeptCoreElement {
  std::string_view local;
  std::string_view written;
  bool w3c_date = false;
};

// Core properties the model does not hold, written back as they were read.
constexpr std::array<KeptCoreElement, 11> kKeptCoreElements = {{
    {"created", "dcterms:created", true},
    {"modified", "dcterms:modified", true},
    {"lastModifiedBy", "cp:lastModifiedBy"},
    {"lastPrinted", "cp:lastPrinted"},
    {"revision", "cp:revision"},
    {"version", "cp:version"},
    {"category", "cp:category"},
    {"contentStatus", "cp:contentStatus"},
    {"contentType", "cp:contentType"},
    {"language", "dc:language"},
    {"identifier", "dc:identifier"},
}};

// Application properties of the producer that the model does not hold. The
// model writes its own Application and the Company; the lists of sheets and
// names (HeadingPairs, TitlesOfParts) describe the workbook as it was and are
// left to be rebuilt by the next reader.
constexpr std::array<std::string_view, 19> kKeptAppElements = {"AppVersion",
                                                               "DocSecurity",
                                                               "ScaleCrop",
                                                               "LinksUpToDate",
                                                               "SharedDoc",
                                                               "HyperlinksChanged",
                                                               "HyperlinkBase",
                                                               "Template",
                                                               "Manager",
                                                               "TotalTime",
                                                               "Pages",
                                                               "Words",
                                                               "Characters",
                                                               "Lines",
                                                               "Paragraphs",
                                                               "CharactersWithSpaces",
                                                               "PresentationFormat",
                                                               "Slides",
                                                               "Notes"};

}  // namespace

// Finds the part through the root relationships, not by a fixed name, because a package may store
// it anywhere. A missing or unreadable part adds nothing and gives no notice. The elements come
// out in the order of kKeptAppElements, whatever their order in the source.
void capture_app_properties(Passthrough& record, Package& package) {
  auto root_rels = read_relationships(package, "");
  if (!root_rels.ok()) return;
  const Relationship* rel = relationship_by_type(*root_rels, "extended-properties");
  if (!rel) return;
  auto root = read_part_xml(package, rel->target);
  if (!root.ok() || !root->has_value()) return;
  std::string text;
  for (std::string_view name : kKeptAppElements) {
    const XmlElement* element = child(**root, name);
    // Only plain text is written back, so an element with children is skipped rather than
    // flattened.
    if (!element || !element->children.empty()) continue;
    const std::string_view value = trim_unicode_space(element->text);
    if (value.empty()) continue;
    text += fmt::format("<{}>", name);
    // Parsed text must be escaped again: a Manager of "Research & Sales" would otherwise make the
    // saved part malformed.
    append_xml_escaped_text(text, value);
    text += fmt::format("</{}>", name);
  }
  // No empty piece is stored, as one would keep capture_workbook_passthrough from returning null
  // for a workbook with nothing to keep.
  if (!text.empty()) record.xml.push_back({"appProperties", std::move(text)});
}

// Follows the same path as capture_app_properties, but writes each value under its prefixed name:
// a revision read as " 7 " becomes a cp:revision element holding 7. Values are not checked beyond
// being trimmed and non-empty.
void capture_core_properties(Passthrough& record, Package& package) {
  auto root_rels = read_relationships(package, "");
  if (!root_rels.ok()) return;
  const Relationship* rel = relationship_by_type(*root_rels, "core-properties");
  if (!rel) return;
  auto root = read_part_xml(package, rel->target);
  if (!root.ok() || !root->has_value()) return;
  std::string text;
  for (const KeptCoreElement& kept : kKeptCoreElements) {
    const XmlElement* element = child(**root, kept.local);
    if (!element) continue;
    const std::string_view value = trim_unicode_space(element->text);
    if (value.empty()) continue;
    text += fmt::format("<{}{}>", kept.written, kept.w3c_date ? " xsi:type=\"dcterms:W3CDTF\"" : "");
    append_xml_escaped_text(text, value);
    text += fmt::format("</{}>", kept.written);
  }
  if (!text.empty()) record.xml.push_back({"coreProperties", std::move(text)});
}

namespace {

// Rebuilds the extension with a prefix of its own, so the result does not depend on the prefixes
// declared in the source workbook. Only the feature names are carried over; a feature without a
// name is skipped. The first extension with the identifier settles the matter, even if it holds no
// feature list.
void capture_calc_features(Passthrough& record, const XmlElement& workbook) {
  const XmlElement* ext_list = child(workbook, "extLst");
  if (!ext_list) return;
  for (const XmlElement& ext : ext_list->children) {
    if (ext.name != "ext") continue;
    auto uri = attr(ext, "uri");
    if (!uri || !core::ascii_iequals(*uri, kCalcFeaturesExtUri)) continue;
    const XmlElement* features = child(ext, "calcFeatures");
    if (!features) return;
    std::string text = fmt::format("<ext uri=\"{}\" xmlns:xcalcf=\"{}\"><xcalcf:calcFeatures>",
                                   kCalcFeaturesExtUri, kCalcFeaturesNamespace);
    for (const XmlElement& feature : features->children) {
      if (feature.name != "feature") continue;
      auto name = attr(feature, "name");
      if (!name) continue;
      text += "<xcalcf:feature name=\"";
      append_xml_escaped_attr(text, *name);
      text += "\"/>";
    }
    text += "</xcalcf:calcFeatures></ext>";
    record.xml.push_back({"ext", std::move(text)});
    return;
  }
}

// The workbook's smart tag settings and types, and the architecture mark of
// another producer's extension: nothing the model holds, nothing that names
// cells or parts.
constexpr std::string_view kShowObjects[] = {"all", "placeholders", "none"};
constexpr std::string_view kUpdateLinks[] = {"userSet", "never", "always"};
// The workbook properties other than the date system, which the model holds.
constexpr KeptAttribute kWorkbookPrAttributes[] = {
    {"dateCompatibility"},
    {"showObjects", KeptValues::Listed, kShowObjects},
    {"showBorderUnselectedTables"},
    {"filterPrivacy"},
    {"promptedSolutions"},
    {"showInkAnnotation"},
    {"backupFile"},
    {"saveExternalLinkValues"},
    {"updateLinks", KeptValues::Listed, kUpdateLinks},
    {"codeName", KeptValues::Text},
    {"hidePivotFieldList"},
    {"showPivotChartFilter"},
    {"allowRefreshQuery"},
    {"publishItems"},
    {"checkCompatibility"},
    {"autoCompressPictures"},
    {"refreshAllConnections"},
    {"defaultThemeVersion", KeptValues::Unsigned},
};

// Another producer's extensions carry either this identifier or its namespace.
bool is_mac_ext_uri(std::string_view uri, std::string_view id) {
  // The identifier is matched without regard to letter case, the namespace exactly.
  return core::ascii_iequals(uri, id) || uri == kMacExcelNamespace;
}

// Stores up to four pieces: the workbook properties, the two smart tag elements and the
// architecture extension. They do not depend on each other, but the extension must stay last,
// because the function returns as soon as the list is missing or a matching entry was handled.
void capture_workbook_settings(Passthrough& record, const XmlElement& workbook) {
  if (const XmlElement* properties = child(workbook, "workbookPr")) {
    // The text holds attributes only, not an element; it is empty when none of the listed ones
    // could be kept, and then no piece is stored.
    std::string text = kept_attributes_text(*properties, kWorkbookPrAttributes);
    if (!text.empty()) record.xml.push_back({std::string(kKeptWorkbookPrPiece), std::move(text)});
  }
  for (std::string_view name : {kKeptSmartTagPrPiece, kKeptSmartTagTypesPiece}) {
    if (const XmlElement* element = child(workbook, name)) {
      std::string text;
      append_kept_element(text, *element);
      record.xml.push_back({std::string(name), std::move(text)});
    }
  }
  const XmlElement* ext_list = child(workbook, "extLst");
  if (!ext_list) return;
  for (const XmlElement& ext : ext_list->children) {
    auto uri = attr(ext, "uri");
    if (ext.name != "ext" || !uri || !is_mac_ext_uri(*uri, kMacArchitectureExtUri)) continue;
    const XmlElement* arch = child(ext, "ArchID");
    if (!arch) return;
    std::string text =
        fmt::format("<ext uri=\"{}\" xmlns:mx=\"{}\"><mx:ArchID", kMacArchitectureExtUri, kMacExcelNamespace);
    // Flags that do not read as a number are left out, while the element itself is still written.
    if (auto flags = attr_u32(*arch, "Flags")) text += fmt::format(" Flags=\"{}\"", *flags);
    text += "/></ext>";
    record.xml.push_back({"ext", std::move(text)});
    return;
  }
}

}  // namespace

// A type without a slash is returned whole. The result is a view into the argument and must not
// outlive it.
std::string_view rel_type_segment(std::string_view type) {
  size_t slash = type.rfind('/');
  return slash == std::string_view::npos ? type : type.substr(slash + 1);
}

bool rel_type_is(const KeptRelationship& rel, std::string_view segment) {
  return core::ascii_iequals(rel_type_segment(rel.type), segment);
}

bool is_macro_sheet_rel(const KeptRelationship& rel) {
  return rel_type_is(rel, "xlMacrosheet") || rel_type_is(rel, "xlIntlMacrosheet");
}

// Records are shared between copies of the model, so the notice goes into a copy and other holders
// keep seeing the old record. Copying is affordable because the bytes of the parts sit behind
// shared pointers. A null record starts an empty one.
PassthroughRecord with_left_out(PassthroughRecord record, std::string notice) {
  Passthrough merged = record ? *record : Passthrough{};
  merged.left_out.push_back(std::move(notice));
  return std::make_shared<const Passthrough>(std::move(merged));
}

std::string_view kept_sheet_kind(const KeptRelationship& rel) {
  if (rel_type_is(rel, "chartsheet")) return "chart sheet";
  if (rel_type_is(rel, "dialogsheet")) return "dialog sheet";
  // The fallback covers both macro sheet types; the callers here pass only relationships accepted
  // by is_unloaded_sheet_type.
  return "macro sheet";
}

// Builds the lookup tables for content_type_of and decides whether parts may be kept at all.
// Keeping is switched off for a Strict package, and when the content-types part is missing,
// unreadable or not well-formed, since a part cannot be written back without its type. No error is
// returned; callers look at `enabled`.
SourceContentTypes read_content_types(Package& package) {
  SourceContentTypes types;
  // Root relationships that cannot be read leave the package treated as not Strict.
  if (auto root_rels = read_kept_part_rels(package, "")) {
    for (const KeptRelationship& r : *root_rels) {
      if (r.type.size() >= kStrictUriPrefix.size() &&
          r.type.compare(0, kStrictUriPrefix.size(), kStrictUriPrefix) == 0) {
        types.strict = true;
        types.enabled = false;
      }
    }
  }
  auto bytes = read_part_bytes(package, "[Content_Types].xml", kKeptSmallPartCap);
  if (!bytes || !bytes->has_value()) {
    types.enabled = false;
    return types;
  }
  auto root = parse_xml(**bytes);
  if (!root) {
    types.enabled = false;
    return types;
  }
  for (const XmlElement& e : root->children) {
    if (e.name == "Default") {
      auto extension = attr(e, "Extension");
      auto type = attr(e, "ContentType");
      // Extensions are lower-cased and part names normalised so that lookups ignore letter case;
      // of two entries for the same key the later one wins.
      if (extension && type)
        types.defaults.insert_or_assign(core::ascii_to_lower(*extension), std::string(*type));
    } else if (e.name == "Override") {
      auto name = attr(e, "PartName");
      auto type = attr(e, "ContentType");
      if (name && type) types.overrides.insert_or_assign(normalize_part_name(*name), std::string(*type));
    }
  }
  return types;
}

// A part without a relationships part gives an empty list, which is normal, while one that is
// unreadable, malformed or over the limit gives an error. Relationships without an id or target
// are dropped, and a missing type becomes an empty text.
core::Result<std::vector<KeptRelationship>> read_kept_part_rels(Package& package,
                                                                std::string_view part_name) {
  auto [folder, file] = split_part_path(part_name);
  const std::string rels_name = rels_part_name(part_name);
  auto bytes = read_part_bytes(package, rels_name, kKeptSmallPartCap);
  if (!bytes) return core::fail(xlsx_error_text(bytes.error()));
  std::vector<KeptRelationship> out;
  if (!bytes->has_value()) return out;
  auto root = parse_xml(**bytes);
  if (!root) return core::fail(fmt::format("{}: {}", rels_name, root.error().text));
  size_t taken = 0;
  for (const XmlElement& e : root->children) {
    if (e.name != "Relationship") continue;
    // Tested before the count is raised, so exactly kMaxKeptRelationships are accepted and the
    // next one fails. Incomplete entries count as well, since the counter goes up before they are
    // skipped.
    if (taken == kMaxKeptRelationships)
      return core::fail(fmt::format("{}: too many relationships", rels_name));
    ++taken;
    auto id = attr(e, "Id");
    auto target = attr(e, "Target");
    if (!id || !target) continue;
    KeptRelationship r;
    r.id = std::string(*id);
    r.type = std::string(attr(e, "Type").value_or(""));
    auto mode = attr(e, "TargetMode");
    r.external = mode && core::ascii_iequals(*mode, "External");
    // Internal targets are relative to the folder of the source part and are resolved here, so
    // later steps can use them as part names. An external address stays as written.
    r.target = r.external ? std::string(*target) : resolve_relationship_target(folder, *target);
    out.push_back(std::move(r));
  }
  return out;
}

// Tells whether a relationship leads to something the model reads itself and `allowed` makes no
// exception. A drawing is modelled with an empty `allowed`, but not when kKeptObjectTypes is
// passed. External relationships and unlisted types are not modelled. The segment is a view into
// rel.type, so `rel` must outlive the result.
ModelledTest is_modelled_rel_type(const KeptRelationship& rel, std::span<const std::string_view> allowed) {
  ModelledTest test;
  test.segment = rel_type_segment(rel.type);
  if (rel.external) return test;
  const std::string lower = core::ascii_to_lower(test.segment);
  bool listed = false;
  // The type is lower-cased once and compared directly, so entries of kModelledRelTypes must be
  // written in lower case.
  for (std::string_view m : kModelledRelTypes) listed = listed || m == lower;
  if (!listed) return test;
  for (std::string_view a : allowed) {
    if (core::ascii_iequals(a, lower)) return test;
  }
  test.modelled = true;
  return test;
}

core::Result<void> keep_part_tree(SourceContentTypes& types, Package& package, Passthrough& owner,
                                  std::span<const KeptRelationship> starts, KeptNames& kept_names,
                                  std::span<const std::string_view> allowed) {
  // The other rules keep their defaults.
  KeepRules rules;
  rules.allowed = allowed;
  return keep_part_tree_with(types, package, owner, starts, kept_names, rules);
}

// Walks breadth-first from each start through the relationships of the parts it meets. Parts,
// names and links left out are gathered locally and handed over only at the end, so on failure
// `owner`, `kept_names` and `rules.left_out` are unchanged. The budgets in `types` are lowered
// after each completed start, so later captures get only what remains.
core::Result<void> keep_part_tree_with(SourceContentTypes& types, Package& package, Passthrough& owner,
                                       std::span<const KeptRelationship> starts, KeptNames& kept_names,
                                       const KeepRules& rules) {
  std::vector<KeptPart> taken;
  std::vector<std::string> taken_names;
  std::vector<std::string> left_out;
  // Shared by all starts, so loops end and a part that two starts lead to is read and counted
  // once.
  KeptNames visited;
  auto is_linked = [&](const KeptRelationship& r) {
    for (std::string_view l : rules.linked) {
      if (rel_type_is(r, l)) return true;
    }
    return false;
  };
  // Whether the relationship's target can be kept at all; a broken one is
  // left out when the rules allow it.
  auto broken_target = [&](const KeptRelationship& r) {
    const std::string normalised = normalize_part_name(r.target);
    // The package is asked with the target as resolved, not with its normalised form, which serves
    // only for the name check.
    return !is_keepable_part_name(normalised) || !has_part(package, r.target);
  };
  std::vector<KeptRelationship> kept_starts;
  for (const KeptRelationship& start : starts) {
    if (start.external) continue;
    if (ModelledTest t = is_modelled_rel_type(start, rules.allowed); t.modelled)
      return core::fail(fmt::format("it refers to {}", t.segment));
    if (rules.skip_broken && broken_target(start)) {
      left_out.push_back(start.target);
      continue;
    }
    kept_starts.push_back(start);
    std::deque<std::pair<std::string, size_t>> queue;
    queue.emplace_back(start.target, 0);
    uint64_t total = 0;
    uint64_t count = 0;
    while (!queue.empty()) {
      auto [name, depth] = std::move(queue.front());
      queue.pop_front();
      std::string normalised = normalize_part_name(name);
      // A part kept by an earlier capture is not stored again, and its relationships are not
      // followed a second time. The relationship that led here is still recorded.
      if (kept_names.count(normalised) || !visited.insert(normalised).second) continue;
      if (depth > kMaxKeptDepth) return core::fail("its relationships are nested too deeply");
      // `count` holds the parts taken before this one: with 3 left, three pass and the fourth
      // fails.
      if (count >= types.parts_left) return core::fail("it has too many parts");
      if (!is_keepable_part_name(normalised))
        return core::fail(fmt::format("{} is not a valid part name", name));
      auto content_type = content_type_of(types, normalised);
      if (!content_type) return core::fail(fmt::format("{} has no content type", name));
      auto bytes = read_part_bytes(package, name, kKeptPartCap);
      if (!bytes) return core::fail(xlsx_error_text(bytes.error()));
      if (!bytes->has_value()) return core::fail(fmt::format("{} is missing", name));
      // Adds up the sizes of the part contents as read, not their compressed sizes; a sum equal to
      // the budget is still accepted.
      total = saturating_add(total, (*bytes)->size());
      if (total > types.bytes_left) return core::fail("it is too large");
      auto rels = read_kept_part_rels(package, name);
      if (!rels) return rels.failure();
      std::vector<KeptRelationship> part_rels;
      part_rels.reserve(rels->size());
      for (KeptRelationship& r : *rels) {
        // External and linked relationships are recorded with the part, but their targets are
        // neither checked nor read here.
        if (!r.external && !is_linked(r)) {
          if (ModelledTest t = is_modelled_rel_type(r, rules.allowed); t.modelled)
            return core::fail(fmt::format("it refers to {}", t.segment));
          if (rules.skip_broken && broken_target(r)) {
            left_out.push_back(r.target);
            continue;
          }
          // Queued before the move below, which empties r.target.
          queue.emplace_back(r.target, depth + 1);
        }
        part_rels.push_back(std::move(r));
      }
      ++count;
      KeptPart part{name, std::string(*content_type), std::move(part_rels), nullptr, nullptr, {}};
      // The stored data and the sheet names are both taken from the bytes, so these two steps must
      // come before the bytes are moved into the part.
      if (auto stored = stored_part_data(package, name, **bytes))
        part.stored = std::make_shared<const StoredZipData>(std::move(*stored));
      part.sheet_refs = part_sheet_refs(part.content_type, **bytes);
      part.bytes = std::make_shared<const std::string>(std::move(**bytes));
      taken_names.push_back(std::move(normalised));
      taken.push_back(std::move(part));
    }
    types.bytes_left = floored_sub(types.bytes_left, total);
    types.parts_left = floored_sub(types.parts_left, count);
  }
  // From here on nothing can fail with an error result, so the names, parts and relationships
  // enter the record together.
  for (std::string& n : taken_names) kept_names.insert(std::move(n));
  for (KeptPart& p : taken) owner.parts.push_back(std::move(p));
  for (const KeptRelationship& start : kept_starts) {
    // An id already present is not added twice. This holds only if owner.rels belongs to a single
    // source part, which is why captures from other parts use a scratch record.
    if (!find_kept_relationship(owner.rels, start.id)) owner.rels.push_back(start);
  }
  if (rules.left_out) {
    for (std::string& name : left_out) rules.left_out->push_back(std::move(name));
  }
  return {};
}

std::span<const std::string_view> kept_object_rel_types() { return kKeptObjectTypes; }

// Looks only at charts and pivot cache definitions, told apart by their content type; other parts,
// and parts that do not parse, give an empty list. Names are unique without regard to letter case,
// with the first spelling kept: Data followed by DATA gives Data alone.
std::vector<std::string> part_sheet_refs(std::string_view content_type, std::string_view bytes) {
  std::vector<std::string> names;
  const bool chart = content_type.find("drawingml.chart") != std::string_view::npos ||
                     content_type.find("chartex") != std::string_view::npos;
  const bool pivot_cache = content_type.find("pivotCacheDefinition") != std::string_view::npos;
  if (!chart && !pivot_cache) return names;
  auto root = parse_xml(bytes);
  if (!root) return names;
  auto add = [&](std::string name) {
    for (const std::string& n : names) {
      if (core::ascii_iequals(n, name)) return;
    }
    names.push_back(std::move(name));
  };
  if (chart) {
    for (const std::string& formula : collect_formula_texts(*root)) {
      for (std::string& sheet : formula_sheet_names(formula)) add(std::move(sheet));
    }
  } else if (const XmlElement* source = child(*root, "cacheSource")) {
    // A pivot cache fed by something other than a worksheet range, or by a source without a sheet
    // attribute, names no sheet.
    if (const XmlElement* ws = child(*source, "worksheetSource")) {
      if (auto sheet = attr(*ws, "sheet")) add(std::string(*sheet));
    }
  }
  return names;
}

// Builds the workbook-level record, with the root parts before the workbook's own. `loaded` and
// `modelled` describe what the reader has already taken into the model and must be complete by
// now. `kept_names` is both read and extended, so passing the same set to later captures keeps
// them from storing a part again.
PassthroughRecord capture_workbook_passthrough(SourceContentTypes& types, Package& package,
                                               std::string_view workbook_part, const XmlElement& workbook,
                                               const std::vector<bool>& loaded, KeptNames& kept_names,
                                               NoticeList& notices, std::span<const std::string> modelled) {
  if (!types.enabled) {
    const std::vector<KeptRelationship> rels = rels_or_none(package, workbook_part);
    // Without content types these sheets cannot be kept, so each one is named to the user before
    // the function returns.
    for (const ChartSheetEntry& e : chart_sheet_entries(workbook, loaded, rels))
      notices.push(fmt::format("{} \"{}\" was skipped and is not kept on save", kept_sheet_kind(*e.rel),
                               entry_name(*e.entry)));
    if (!types.strict) return nullptr;
    notices.push(std::string(kStrictContentNotice) + " is not kept on save");
    // The core properties are written alike in both forms of the format.
    Passthrough record;
    capture_core_properties(record, package);
    capture_app_properties(record, package);
    capture_app_properties(record, package);
    // Stored in the record besides the notice above, so that later saves can repeat it.
    record.left_out.push_back(std::string(kStrictContentNotice) + " was not saved");
    return std::make_shared<const Passthrough>(std::move(record));
  }
  Passthrough record;

  for (const KeptRelationship& r : rels_or_none(package, "")) {
    const std::string_view segment = rel_type_segment(r.type);
    // Everything the package root leads to is kept, but for what the model
    // reads and a digital signature, which the first change makes false.
    if (r.external || is_modelled_rel_type(r, {}).modelled || core::ascii_iequals(segment, "origin"))
      continue;
    // A new scratch record for each relationship keeps root relationships out of record.rels,
    // which are those of the workbook part, and lets one fail without touching the others.
    Passthrough scratch;
    if (auto kept = keep_part_tree(types, package, scratch, std::span(&r, 1), kept_names, {}); !kept) {
      notices.push(fmt::format("{} was dropped: {}", segment, kept.error()));
      continue;
    }
    record.root_rels.push_back(r);
    for (KeptPart& p : scratch.parts) record.parts.push_back(std::move(p));
  }

  const std::vector<KeptRelationship> rels = rels_or_none(package, workbook_part);
  // These three types have targets that stand on their own, so each is tried singly and a failure
  // costs only that part.
  for (const KeptRelationship& r : rels) {
    const std::string_view segment = rel_type_segment(r.type);
    if (!core::ascii_iequals(segment, "xmlMaps") && !core::ascii_iequals(segment, "customXml") &&
        !core::ascii_iequals(segment, "connections"))
      continue;
    if (auto kept = keep_part_tree(types, package, record, std::span(&r, 1), kept_names, {}); !kept)
      notices.push(fmt::format("{} part {} was dropped: {}", segment, r.target, kept.error()));
  }

  capture_workbook_objects(types, package, record, workbook_part, rels, kept_names, notices, modelled);

  for (const ChartSheetEntry& e : chart_sheet_entries(workbook, loaded, rels)) {
    const std::string name = entry_name(*e.entry);
    // Allows drawings, charts and the like, which would otherwise count as modelled and make the
    // sheet fail. The entry is listed in chart_sheets only after its parts are kept, so a listed
    // sheet has its relationship in record.rels.
    if (auto kept =
            keep_part_tree(types, package, record, std::span(e.rel, 1), kept_names, kChartSheetAllowedTypes);
        !kept) {
      notices.push(fmt::format("{} \"{}\" was dropped: {}", kept_sheet_kind(*e.rel), name, kept.error()));
      continue;
    }
    record.chart_sheets.push_back({name, e.rel->id, e.position, chart_sheet_state(*e.entry)});
  }

  capture_external_references(types, package, record, workbook, rels, kept_names, notices);
  capture_file_version(record, workbook);
  capture_calc_features(record, workbook);
  capture_workbook_settings(record, workbook);
  capture_core_properties(record, package);
  capture_app_properties(record, package);

  // Null stands for nothing to keep. A field that a new capture step fills must be added to this
  // test, or a record holding only that field would be thrown away.
  if (record.root_rels.empty() && record.rels.empty() && record.parts.empty() && record.xml.empty() &&
      record.chart_sheets.empty() && record.vba_rels.empty() && record.theme_rels.empty())
    return nullptr;
  return std::make_shared<const Passthrough>(std::move(record));
}

// Adds the pieces to a copy, as the record may be shared, and leaves `pieces` empty so that a
// second call with the same vector adds nothing. Without pieces the record comes back as it is,
// which may be null.
PassthroughRecord with_kept_xml(PassthroughRecord record, std::vector<KeptXml>& pieces) {
  if (pieces.empty()) return record;
  Passthrough merged = record ? *record : Passthrough{};
  for (KeptXml& piece : pieces) merged.xml.push_back(std::move(piece));
  pieces.clear();
  return std::make_shared<const Passthrough>(std::move(merged));
}

}  // namespace xlsx
