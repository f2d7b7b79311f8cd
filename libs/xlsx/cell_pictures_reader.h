#pragma once

// Pictures placed in cells, read once per workbook. A cell's "vm" number
// leads through the metadata part to a rich value of structure
// "_localImage", whose image identifier names, through the rich-value
// relationship list, an image part. The result has one entry per value
// metadata record; the cell data reader uses entry vm − 1.
//
// Nothing here fails an import: a bad picture is left out, a bad chain leaves
// all out, and each time a notice says so. Only a part or package past its
// size limit, too many records, or an unreadable relationship part comes out
// as an error, which the import entry turns into a notice of its own.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/cell.h"
#include "package/notices.h"
#include "package/package.h"
#include "package/xlsx_error.h"
#include "package/xml/xml_element.h"
#include "xlsx/package_names.h"

namespace xlsx {

struct ImportContext;

inline constexpr uint64_t kMaxCellPicturePartBytes = 16'777'216;
inline constexpr size_t kMaxCellPictureRecords = 100'000;
inline constexpr uint64_t kMaxCellPictureTotalBytes = 134'217'728;

// The extension that ties a future-metadata block to a rich value.
inline constexpr std::string_view kRichValueBlockExtensionUri = "{3E2802C4-A4D2-4D8B-9148-E3BE6C30E623}";

// The rich-value index a future-metadata block points at, through the first
// extension that carries the rich-value block URI.
std::optional<uint32_t> rich_value_index_of_block(const XmlElement& bk);

// One entry per value-metadata record; null where the record gives no picture.
using CellPictureList = std::vector<model::CellPicturePtr>;

// (normalised image part name, alternative text) -> the picture made for it.
using CellPictureCache = std::map<std::pair<std::string, std::string>, model::CellPicturePtr>;

// The text the import entry pushes when reading fails.
std::string cell_picture_failure_notice(const XlsxError& error);

XlsxResult<CellPictureList> read_cell_pictures(Package& package, NoticeList& notices,
                                               const std::vector<Relationship>& workbook_relationships);
// The same over the import's package and notice list.
XlsxResult<CellPictureList> read_cell_pictures(ImportContext& context,
                                               const std::vector<Relationship>& workbook_relationships);

// One "rv" element; updates the cache and the running byte total.
model::CellPicturePtr read_cell_picture(Package& package, NoticeList& notices, const XmlElement& rv,
                                        const std::vector<const XmlElement*>& structures,
                                        const std::vector<const XmlElement*>& rels,
                                        const std::vector<Relationship>& image_relationships,
                                        CellPictureCache& cache, uint64_t& budget);

// The target of the single usable relationship of `type`; none (with a
// notice) when one is external or two disagree.
std::optional<std::string> rich_data_target(NoticeList& notices,
                                            const std::vector<Relationship>& relationships,
                                            std::string_view type);

// The children named `child_name`, at most 100,000 of them.
XlsxResult<std::vector<const XmlElement*>> collect_cell_picture_records(NoticeList& notices,
                                                                        const XmlElement& parent,
                                                                        std::string_view child_name);

// The part's tree when it exists, parses and has the expected root.
XlsxResult<std::optional<XmlElement>> read_cell_picture_part(Package& package, NoticeList& notices,
                                                             std::string_view part_name,
                                                             std::string_view expected_root);

// The text of the "v" paired with the only "k" named `key`, when that key's
// type is the single letter `type_letter`.
std::optional<std::string_view> rich_value_field(const std::vector<const XmlElement*>& keys,
                                                 const std::vector<const XmlElement*>& values,
                                                 std::string_view key, char type_letter);

}  // namespace xlsx
