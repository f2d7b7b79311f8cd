#include "ui/backstage/backstage_lists.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ui/command_routing.h"
#include "ui/theme/language.h"
#include "ui/widgets/font_name_rows.h"

namespace ui {
namespace {

constexpr double kSizes[] = {8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24};

}  // namespace

void print_scope_list(tk::Ui& ui, desktop::Language language, uint8_t& scope, bool& changed) {
  for (size_t i = 0; i < kPrintScopeLabels.size(); ++i)
    if (list_entry(ui, scope == i, tr(language, kPrintScopeLabels[i]))) {
      scope = uint8_t(i);
      changed = true;
    }
}

void print_fit_list(tk::Ui& ui, std::string_view& fit, desktop::Language language, bool& changed) {
  if (std::optional<std::string_view> picked = text_choice_rows(ui, kPrintFitChoices, fit, language)) {
    fit = *picked;
    changed = true;
  }
}

void save_type_list(tk::Ui& ui, std::string_view& save_type, desktop::Language language) {
  if (std::optional<std::string_view> picked = text_choice_rows(ui, kSaveTypeChoices, save_type, language))
    save_type = *picked;
}

std::span<const double> standard_font_sizes() { return kSizes; }

void standard_font_list(tk::Ui& ui, const FileScreenView& screen, std::string_view current,
                        std::span<const std::string> names) {
  if (std::optional<size_t> picked = font_name_rows(ui, "standard_font_list", names, current))
    screen.commands.run("options.standardFont", nlohmann::json{{"name", names[*picked]}});
}

void standard_size_list(tk::Ui& ui, const FileScreenView& screen, double current) {
  for (double size : kSizes)
    if (list_entry(ui, size == current, fmt::format("{}", size)))
      screen.commands.run("options.standardFont", nlohmann::json{{"size", size}});
}

}  // namespace ui
