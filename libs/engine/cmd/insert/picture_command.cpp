/*
 * Inserts a picture into the active sheet, floating over the cells or shown inside one cell, or
 * asks for the picture dialog when the call brings no picture. Control enters through
 * insert_picture, which settles the placement, loads the bytes and moves them into one of two
 * inserters. Both inserters do their checks against the current document first and change the
 * workbook only inside run_edit, so a refused picture starts no edit. They judge the bytes
 * differently: a cell picture must be a PNG or JPEG that really decodes, while a floating one is
 * kept even when its format is not recognised.
 */
#include "engine/cmd/insert/picture_command.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/file/read_job.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/objects/object_placement.h"
#include "engine/objects/picture_format.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "image/image_decode.h"
#include "model/base64.h"
#include "model/list_pruning.h"
#include "model/picture_bytes.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {
namespace {

constexpr std::string_view kId = "insert.picture";
// The byte limits are inclusive: exactly 64 MiB (67,108,864 bytes) is still accepted for a
// floating picture. The error texts below spell out these limits by hand, so a changed constant
// needs its message changed too.
constexpr size_t kMaxFloatingPictureBytes = size_t(64) << 20;
constexpr size_t kMaxCellPictureBytes = size_t(16) << 20;
constexpr uint32_t kMaxCellPictureSide = 8192;
constexpr uint64_t kMaxCellPicturePixels = 16'000'000;

// Not text_member: formula_commands.cpp has one taking `const char*` that
// returns a plain string, and in a shared unity batch it would win these calls.
std::optional<std::string> given_text_member(const nlohmann::json& params, std::string_view key) {
  // A member of the wrong type counts as absent, not as an error, so {"alt": 5} acts like a call
  // without alt.
  auto it = params.find(key);
  if (it == params.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Numbers are taken as they come, without a range check; the caller has to clamp them.
std::optional<double> picture_number(const nlohmann::json& params, std::string_view key) {
  auto it = params.find(key);
  if (it == params.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

// There are three outcomes: an error, the bytes, or a success holding an empty optional, which
// means that no source was named and makes insert_picture open the dialog.
Outcome<std::optional<std::vector<uint8_t>>> picture_source(Engine& engine, const nlohmann::json& params,
                                                            std::string_view id) {
  // base64 wins over path when both are given. Text that does not decode ends the call here; it
  // does not fall back to the path.
  if (std::optional<std::string> text = given_text_member(params, "base64")) {
    std::optional<std::vector<uint8_t>> bytes = model::base64_decode_given(*text);
    if (!bytes) return invalid_params_error(id, "invalid base64");
    return std::optional<std::vector<uint8_t>>(std::move(*bytes));
  }
  if (std::optional<std::string> path = given_text_member(params, "path")) {
    // A failed read is passed on with its own error, without the command's id added.
    Outcome<std::string> read = read_command_file(engine, *path);
    if (!read) return std::move(read).error();
    const std::string& data = read.value();
    return std::optional<std::vector<uint8_t>>(std::vector<uint8_t>(data.begin(), data.end()));
  }
  return std::optional<std::vector<uint8_t>>();
}

// The media type stored with a floating picture: what the bytes are when
// they are a known picture; otherwise the caller's plain type, since such
// bytes (an unknown vector format, say) are kept but cannot be recognised.
std::string floating_picture_mime(std::span<const uint8_t> bytes, const nlohmann::json& params) {
  // The bytes outrank the caller's word: a PNG sent with mime "image/gif" is stored under the type
  // that was sniffed.
  if (std::optional<std::string_view> sniffed = model::sniff_picture_mime(bytes))
    return std::string(*sniffed);
  if (std::optional<std::string> given = given_text_member(params, "mime");
      given && is_plain_media_type(*given))
    return *given;
  return "application/octet-stream";
}

// The checks run from cheap to costly: byte count, sniffed type, announced dimensions, then a full
// decode. Keep that order, since it stops oversized pictures before memory is spent on their
// pixels.
CommandResult insert_cell_picture(Engine& engine, std::vector<uint8_t> bytes, const nlohmann::json& params,
                                  std::string_view id) {
  if (bytes.size() > kMaxCellPictureBytes)
    return invalid_params_error(id, "cell pictures must be at most 16 MiB");
  // Only the bytes decide the type here; a mime given by the caller is not consulted.
  const std::optional<std::string_view> mime = model::sniff_picture_mime(bytes);
  if (!mime) return invalid_params_error(id, "choose a valid PNG or JPEG picture");
  if (*mime != "image/png" && *mime != "image/jpeg")
    return invalid_params_error(id, "cell pictures support PNG and JPEG");
  const std::optional<image::ImageSize> size = image::image_dimensions(bytes);
  if (!size) return invalid_params_error(id, "invalid image dimensions");
  // Both limits are needed, because two sides within 8192 can still make too many pixels. At 8192
  // wide, a height of 1953 gives 15,998,976 pixels and passes, while 1954 gives 16,007,168 and is
  // refused. The product is computed in 64 bits.
  if (size->width == 0 || size->height == 0 || size->width > kMaxCellPictureSide ||
      size->height > kMaxCellPictureSide || uint64_t(size->width) * size->height > kMaxCellPicturePixels)
    return invalid_params_error(id,
                                "cell pictures are limited to 8192 pixels per side and 16 million pixels");
  // Only proves that the picture can be shown; the pixels are not kept.
  if (!image::decode_image(bytes, image::DecodeLimits{kMaxCellPictureSide, uint64_t(64) << 20}))
    return invalid_params_error(id, "picture cannot be decoded within the 64 MiB limit");

  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  const Document& doc = *active.value();
  const size_t sheet_index = doc.workbook->active_sheet;
  const model::Sheet* sheet = model::sheet_at(*doc.workbook, sheet_index);
  core::CellRef cell = doc.selection.active;
  // An address in `at` replaces the active cell, but the sheet stays the active one.
  if (std::optional<std::string> at = given_text_member(params, "at")) {
    std::optional<core::CellRef> parsed = core::parse_cell_ref(*at);
    if (!parsed) return invalid_params_error(id, "invalid cell address");
    cell = *parsed;
  }
  if (sheet) {
    // Inside a merged range the picture goes to the range's first cell: with B2:D4 merged, C3
    // becomes B2. This comes before the protection check so that the check looks at the cell that
    // will really change, and the result reports that cell too.
    if (std::optional<core::RangeRef> merge = model::merge_at(*sheet, cell.row, cell.col))
      cell = merge->start;
    if (sheet->protection) {
      const uint32_t style = model::cell_style_index(*sheet, cell.row, cell.col);
      // Refusal takes three things together: a protected sheet, a locked cell style and a result
      // from check_edit_range_unlocked. An unlocked cell on a protected sheet still accepts a
      // picture.
      if (model::style_at(*doc.workbook->styles, style).protection.locked &&
          check_edit_range_unlocked(*sheet, cell.row, cell.col, doc.unlocked_ranges))
        return failed_error("The cell you're trying to change is on a protected sheet.");
    }
  }
  // The picture is built once as a shared constant object, so the edit hands over a pointer
  // instead of copying up to 16 MiB. The sniffed type is only a view and is copied into a string
  // of its own.
  auto picture = std::make_shared<const model::CellPicture>(model::CellPicture{
      std::move(bytes), std::string(*mime), given_text_member(params, "alt").value_or("")});
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    // The sheet is looked up again in the edit's own workbook, and the index must be proved good
    // before sheets[sheet_index] is used. A missing sheet, which the checks above merely skip, is
    // refused here.
    if (!model::sheet_at(ctx.workbook, sheet_index)) return failed_error("no such sheet");
    model::Sheet& target = model::make_sheet_mut(ctx.workbook.sheets[sheet_index]);
    model::set_cell_picture(target, cell.row, cell.col, picture);
    ctx.record_changed(sheet_index, cell.row, cell.col);
    return nlohmann::json{{"cell", core::cell_ref_text(cell)}, {"placement", "cell"}};
  });
}

CommandResult insert_floating_picture(Engine& engine, std::vector<uint8_t> bytes,
                                      const nlohmann::json& params, std::string_view id,
                                      bool replaces_background) {
  if (bytes.size() > kMaxFloatingPictureBytes) return invalid_params_error(id, "image larger than 64 MB");
  std::string mime = floating_picture_mime(bytes, params);
  // Bytes whose dimensions cannot be read, such as an unknown vector format, are laid out as 320
  // by 240.
  const image::ImageSize pixels = image::image_dimensions(bytes).value_or(image::ImageSize{320, 240});

  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  const Document& doc = *active.value();
  const size_t sheet_index = doc.workbook->active_sheet;
  Outcome<std::optional<core::CellRef>> at = parse_cell_param(engine, params, "at", sheet_index);
  if (!at) return std::move(at).error();

  // Wide pictures shrink to a width of 640 and small ones are never enlarged: 1600 by 1000 gives a
  // factor of 0.4 and so 640 by 400. Height alone causes no shrinking. The lower bound of 1 avoids
  // dividing by a zero width.
  const double fit = std::min(640.0 / std::max<double>(pixels.width, 1), 1.0);
  model::Image picture;
  picture.anchor.cell = at.value().value_or(doc.selection.active);
  picture.anchor.width = float(pixels.width * fit);
  picture.anchor.height = float(pixels.height * fit);
  // A header may announce 100,000 pixels a side; the size given or taken
  // from it is kept to what an object may have.
  picture.anchor.width = clamp_object_width(picture_number(params, "width").value_or(picture.anchor.width))
                             .value_or(picture.anchor.width);
  picture.anchor.height =
      clamp_object_height(picture_number(params, "height").value_or(picture.anchor.height))
          .value_or(picture.anchor.height);
  // This last clamp also covers sizes that fell back to the header's values. A width is at least
  // 1, while a height may be 0.
  picture.anchor.width = std::clamp(picture.anchor.width, 1.0f, kMaxObjectSize);
  picture.anchor.height = std::clamp(picture.anchor.height, 0.0f, kMaxObjectSize);
  picture.anchor.mode = parse_anchor_mode_param(params).value_or(model::AnchorMode::MoveOnly);
  picture.alt = given_text_member(params, "alt").value_or("");
  picture.id = model::next_object_id(*doc.workbook);
  picture.data = std::move(bytes);
  picture.mime = std::move(mime);
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    if (!model::sheet_at(ctx.workbook, sheet_index)) return failed_error("no such sheet");
    model::Sheet& target = model::make_sheet_mut(ctx.workbook.sheets[sheet_index]);
    // The id is read before the picture is moved into the list, because the result needs it
    // afterwards.
    const uint32_t image_id = picture.id;
    // The old background is removed before the new picture joins the list, so the removal only
    // sees pictures that were already there.
    if (replaces_background) model::remove_sheet_background(target.images.mut());
    target.images.push_back(std::move(picture));
    return nlohmann::json{{"image", image_id}};
  });
}

}  // namespace

CommandResult cmd_insert_picture(Engine& engine, const nlohmann::json& params) {
  return insert_picture(engine, params, kId, false);
}

CommandResult insert_picture(Engine& engine, const nlohmann::json& params, std::string_view id,
                             bool replaces_background) {
  std::string placement = "overCells";
  std::optional<std::vector<uint8_t>> bytes;
  if (params.is_object() && !params.empty()) {
    // A placement that is not text is ignored and the default stays, but an unknown word is
    // refused. This happens before the source is loaded, so a bad placement costs no file read.
    if (auto it = params.find("placement"); it != params.end() && it->is_string()) {
      placement = it->get<std::string>();
      if (placement != "overCells" && placement != "cell")
        return invalid_params_error(id, "placement must be cell or overCells");
    }
    Outcome<std::optional<std::vector<uint8_t>>> source = picture_source(engine, params, id);
    if (!source) return std::move(source).error();
    bytes = std::move(source.value());
  }
  // Reached without a source, even if other members were given. Only the placement travels on to
  // the dialog; the null result means that nothing was inserted yet.
  if (!bytes) {
    UiEffect effect;
    effect.kind = UiEffect::Kind::OpenDialog;
    effect.dialog = "insertPicture";
    effect.params = nlohmann::json{{"placement", placement}};
    engine.ui_effects.push_back(std::move(effect));
    return nlohmann::json();
  }
  if (placement == "cell") return insert_cell_picture(engine, std::move(*bytes), params, id);
  return insert_floating_picture(engine, std::move(*bytes), params, id, replaces_background);
}

namespace commands {

// No entry is marked required, because a call without a source is valid and leads to the dialog.
constexpr ParamDef kInsertPictureParams[] = {
    {.name = "path", .type = ParamType::TextOnly},       {.name = "mime", .type = ParamType::TextOnly},
    {.name = "at", .type = ParamType::TextOnly},         {.name = "width", .type = ParamType::Finite},
    {.name = "height", .type = ParamType::Finite},       {.name = "alt", .type = ParamType::TextOnly},
    {.name = "mode", .type = ParamType::TextOnly},       {.name = "placement", .type = ParamType::TextOnly},
    {.name = "anchorMode", .type = ParamType::TextOnly}, {.name = "base64", .type = ParamType::TextOnly},
};
// The id repeats kId, which cmd_insert_picture puts into its errors, so the two must stay equal.
const CommandDef kInsertPicture = {
    .id = "insert.picture",
    .label = "Picture",
    .ribbon = {"Insert", "Illustrations"},
    .doc =
        R"~({path? | base64?: "...", mime?, at?: "B2", width?, height?, alt?, mode?: moveOnly|moveAndSize|absolute, placement?: cell|overCells})~",
    .params = kInsertPictureParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_insert_picture,
};

}  // namespace commands

}  // namespace engine
