#pragma once

// Page setup: one sheet's print settings changed in one undoable step.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/command_def.h"
#include "engine/engine_error.h"
#include "model/print_settings.h"

namespace engine {

struct Engine;

enum class PrintSwitch : uint8_t { CenterH, CenterV, Gridlines, Headings };

// A part that is absent leaves its setting as it is; for the ranges, an
// engaged empty optional clears the setting.
struct PageSetupChange {
  size_t sheet_index = 0;
  std::optional<model::Orientation> orientation;
  std::optional<std::string> paper;
  std::array<std::optional<float>, 6> margins;  // left, right, top, bottom, header, footer
  std::optional<uint16_t> scale;
  std::optional<uint16_t> fit_width, fit_height;
  std::optional<bool> fit_to_page;
  std::array<std::pair<PrintSwitch, std::optional<bool>>, 4> switches{};
  std::optional<std::string> header, footer;
  std::optional<std::optional<core::RangeRef>> print_area;
  std::optional<std::optional<std::pair<uint32_t, uint32_t>>> title_rows, title_cols;
  std::optional<std::vector<uint32_t>> row_breaks, col_breaks;
};

std::array<std::pair<PrintSwitch, std::optional<bool>>, 4> read_switch_params(
    std::span<const std::pair<std::string_view, PrintSwitch>, 4> keys, const nlohmann::json& params);

// Applies the change to the settings (the transaction's body, without it).
void apply_page_setup(model::PrintSettings& settings, const PageSetupChange& change);

Outcome<nlohmann::json> run_edit_page_setup(Engine& engine, const PageSetupChange& change);
CommandResult cmd_page_setup(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kPageLayoutPageSetup;
}  // namespace commands

}  // namespace engine
