/*
 * Hands out numbers for pictures while cells are written, then turns the collected list into the
 * package parts behind those numbers. register_cell_picture fills a list and an address-to-number
 * map in the PackageWriter; write_cell_pictures empties both, so registration has to be finished
 * before it runs. The parts are tied together by position alone: number 3 is value-metadata record
 * 2, which names rich value 2, whose first value picks relationship entry 2, which leads to
 * cellImage3. A change of order in one part therefore needs the same change in the others.
 */
#include "xlsx/cell_pictures_writer.h"

#include <fmt/format.h>

#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "package/xml/xml_write.h"
#include "xlsx/cell_picture_image.h"
#include "xlsx/cell_pictures_reader.h"
#include "xlsx/part_xml.h"

namespace xlsx {

namespace {

constexpr std::string_view kSpreadsheetNamespace =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationshipsAttributeNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The three keys pair by position with the three values write_cell_pictures puts in each rich
// value, so their order can change only together with that loop.
constexpr std::string_view kStructures =
    "<rvStructures xmlns=\"{}\" count=\"1\"><s t=\"_localImage\"><k n=\"_rvRel:LocalImageIdentifier\" "
    "t=\"i\"/>"
    "<k n=\"CalcOrigin\" t=\"i\"/><k n=\"Text\" t=\"s\"/></s></rvStructures>";
// How the reserved keys of rich values take part in saving and in comparing
// results: the same for every workbook with pictures in cells.
constexpr std::string_view kRichValueTypes =
    "<rvTypesInfo xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2017/richdata2\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x\" "
    "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><global><keyFlags>"
    "<key name=\"_Self\"><flag name=\"ExcludeFromFile\" value=\"1\"/>"
    "<flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
    "<key name=\"_DisplayString\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
    "<key name=\"_Flags\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
    "<key name=\"_Format\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
    "<key name=\"_SubLabel\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
    "<key name=\"_Attribution\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
    "<key name=\"_Icon\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
    "<key name=\"_Display\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
    "<key name=\"_CanonicalPropertyNames\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
    "<key name=\"_ClassificationId\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
    "</keyFlags></global></rvTypesInfo>";
// Metadata types are numbered from 1 by their place in the list. This one is written first when
// dynamic arrays are in use, which makes it type 1 and moves the rich-value type to 2.
constexpr std::string_view kDynamicArrayType =
    "<metadataType name=\"XLDAPR\" minSupportedVersion=\"120000\" copy=\"1\" pasteAll=\"1\" "
    "pasteValues=\"1\" "
    "merge=\"1\" splitFirst=\"1\" rowColShift=\"1\" clearFormats=\"1\" clearComments=\"1\" assign=\"1\" "
    "coerce=\"1\" cellMeta=\"1\"/>";
constexpr std::string_view kRichValueType =
    "<metadataType name=\"XLRICHVALUE\" minSupportedVersion=\"120000\" copy=\"1\" pasteAll=\"1\" "
    "pasteValues=\"1\" merge=\"1\" splitFirst=\"1\" rowColShift=\"1\" clearFormats=\"1\" clearComments=\"1\" "
    "assign=\"1\" cellMeta=\"0\"/>";
constexpr std::string_view kDynamicArrayFutureMetadata =
    "<futureMetadata name=\"XLDAPR\" count=\"1\"><bk><extLst><ext "
    "uri=\"{BDBB8CDC-FA1E-496E-A857-3C3F30C029C3}\">"
    "<xda:dynamicArrayProperties fDynamic=\"1\" fCollapsed=\"0\"/></ext></extLst></bk></futureMetadata>";

}  // namespace

// A value record does not hold a rich-value index itself: it holds a type number and the position
// of a future-metadata block, and the block holds the index. For {5, 7} with dynamic arrays the
// blocks carry 5 and 7, the records are (type 2, block 0) and (type 2, block 1), and a cell with
// number 2 reaches rich value 7.
std::string rich_value_metadata_xml(std::span<const uint32_t> rich_values, bool uses_dynamic_arrays) {
  // Serves twice: as the type number in the value records and as the count of metadata types,
  // since the rich-value type comes last.
  const uint32_t rich_value_type = uses_dynamic_arrays ? 2 : 1;
  const size_t count = rich_values.size();
  std::string out(kXmlDeclaration);
  out += fmt::format("<metadata xmlns=\"{}\" xmlns:rv=\"{}\" xmlns:xda=\"{}\"><metadataTypes count=\"{}\">",
                     kSpreadsheetNamespace, kRichDataNamespace, kDynamicArrayNamespace, rich_value_type);
  if (uses_dynamic_arrays) out += kDynamicArrayType;
  out += kRichValueType;
  out += "</metadataTypes>";
  if (uses_dynamic_arrays) out += kDynamicArrayFutureMetadata;
  out += fmt::format("<futureMetadata name=\"XLRICHVALUE\" count=\"{}\">", count);
  for (uint32_t rich_value : rich_values) {
    out += fmt::format("<bk><extLst><ext uri=\"{}\"><rv:rvb i=\"{}\"/></ext></extLst></bk>",
                       kRichValueBlockExtensionUri, rich_value);
  }
  out += "</futureMetadata>";
  if (uses_dynamic_arrays) out += "<cellMetadata count=\"1\"><bk><rc t=\"1\" v=\"0\"/></bk></cellMetadata>";
  out += fmt::format("<valueMetadata count=\"{}\">", count);
  for (size_t i = 0; i < count; ++i)
    out += fmt::format("<bk><rc t=\"{}\" v=\"{}\"/></bk>", rich_value_type, i);
  out += "</valueMetadata></metadata>";
  return out;
}

// Looks pictures up by object address, not by content. The pointer must not be null, because
// write_cell_pictures dereferences what is registered here.
uint32_t register_cell_picture(PackageWriter& writer, const model::CellPicturePtr& picture) {
  auto [it, inserted] = writer.picture_numbers.try_emplace(picture.get(), 0);
  if (inserted) {
    writer.registered_pictures.push_back(picture);
    // The size after the push is the one-based number, so the first picture gets 1 and the 0 put
    // in by try_emplace is never returned.
    it->second = uint32_t(writer.registered_pictures.size());
  }
  return it->second;
}

XlsxStatus write_cell_pictures(PackageWriter& writer, RelationshipList& workbook_relationships) {
  // Both members are emptied before the first check, so a failed call leaves no registration
  // behind either. The map has to go with the list: a number left in it would point at an entry
  // that no longer exists.
  std::vector<model::CellPicturePtr> pictures = std::move(writer.registered_pictures);
  writer.registered_pictures.clear();
  writer.picture_numbers.clear();
  const size_t count = pictures.size();
  if (count > kMaxWrittenCellPictures) return XlsxError::too_large("too many cell pictures");

  std::string values(kXmlDeclaration);
  values += fmt::format("<rvData xmlns=\"{}\" count=\"{}\">", kRichDataNamespace, count);
  std::string rel_list(kXmlDeclaration);
  rel_list += fmt::format("<richValueRels xmlns=\"{}\" xmlns:r=\"{}\">", kRichValueRelNamespace,
                          kRelationshipsAttributeNamespace);
  RelationshipList images;

  uint64_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    const model::CellPicture& picture = *pictures[i];
    const std::string_view data(reinterpret_cast<const char*>(picture.data.data()), picture.data.size());
    // Added before the test, so the current picture counts towards the total. Both limits are the
    // reader's own, and a size exactly at a limit passes.
    total += data.size();
    if (data.size() > kMaxCellPicturePartBytes || total > kMaxCellPictureTotalBytes) {
      return XlsxError::too_large("cell pictures exceed the 16 MiB image or 128 MiB workbook limit");
    }
    auto kind = cell_picture_image_kind(data);
    if (!kind) {
      return XlsxError::invalid(
          "cell pictures must be PNG/JPEG with at most 8192 pixels per side and 16 million pixels");
    }
    const std::string file_name = fmt::format("cellImage{}.{}", i + 1, kind->extension);
    add_default_content_type(writer, kind->extension, kind->mime);
    add_part(writer, "xl/media/" + file_name, std::nullopt, std::string(data));
    // The target is relative to xl/richData, where the relationship list part lives, hence the
    // step up to reach xl/media.
    const std::string id = add_relationship(images, "image", "../media/" + file_name);
    rel_list += fmt::format("<rel r:id=\"{}\"/>", id);
    // Values follow the key order of kStructures: position i in the relationship list, the fixed
    // CalcOrigin, then the alternative text. The s number selects the sole structure, at index 0.
    values += fmt::format("<rv s=\"0\"><v>{}</v><v>5</v><v>", i);
    append_xml_escaped_text(values, picture.alt);
    values += "</v></rv>";
  }
  values += "</rvData>";
  rel_list += "</richValueRels>";

  std::string structures(kXmlDeclaration);
  structures += fmt::format(fmt::runtime(kStructures), kRichDataNamespace);
  std::string types(kXmlDeclaration);
  types += kRichValueTypes;

  // The text pointers refer to the local strings above, which the loop below moves out, so those
  // strings are spent after it. Part names start at the package root, relationship targets at xl.
  struct RichPart {
    std::string_view file;
    std::string_view content_type;
    std::string_view relationship;
    std::string* text;
  } parts[] = {
      {"rdrichvalue.xml", kRichValueContentType, kRichValueRelationship, &values},
      {"rdrichvaluestructure.xml", kRichValueStructureContentType, kRichValueStructureRelationship,
       &structures},
      {"richValueRel.xml", kRichValueRelContentType, kRichValueRelRelationship, &rel_list},
      {"rdRichValueTypes.xml", kRichValueTypesContentType, kRichValueTypesRelationship, &types},
  };
  for (RichPart& part : parts) {
    add_part(writer, fmt::format("xl/richData/{}", part.file), part.content_type, std::move(*part.text));
    add_relationship_uri(workbook_relationships, part.relationship, fmt::format("richData/{}", part.file));
  }
  add_part(writer, "xl/richData/_rels/richValueRel.xml.rels", std::nullopt, relationships_xml(images));

  // Rich values were written in registration order, so the mapping is the identity: 0, 1, 2 for
  // three pictures.
  std::vector<uint32_t> rich_values(count);
  std::iota(rich_values.begin(), rich_values.end(), 0u);
  add_part(writer, "xl/metadata.xml", kSheetMetadataContentType,
           rich_value_metadata_xml(rich_values, writer.uses_dynamic_arrays));
  add_relationship(workbook_relationships, "sheetMetadata", "metadata.xml");
  return {};
}

}  // namespace xlsx
