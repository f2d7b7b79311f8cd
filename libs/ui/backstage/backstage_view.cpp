#include "ui/backstage/backstage_view.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "desktop/host_callbacks.h"
#include "desktop/ui_state.h"
#include "engine/document.h"
#include "toolkit/combo_box.h"
#include "ui/backstage/backstage_lists.h"
#include "ui/backstage/backstage_rows_tiles.h"
#include "ui/backstage/export_page.h"
#include "ui/backstage/file_screen_view.h"
#include "ui/backstage/info_page.h"
#include "ui/backstage/options_page.h"
#include "ui/backstage/print_page.h"
#include "ui/backstage/recent_files.h"
#include "ui/backstage/templates.h"
#include "ui/command_port.h"
#include "ui/print_dialog/print_scaling.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

constexpr size_t kHomeRecentRows = 8;

void page_title(tk::Ui& ui, const BackstageViewContext& view) {
  auto galley = ui.painter().layout(std::string(tr(view.language, backstage_page_title(view.backstage.page))),
                                    {28, painter::FontFamily::named("ui")}, view.text);
  painter::Rect r = ui.allocate_space(galley->size());
  ui.painter().galley(r.min, galley, view.text);
  ui.add_space(18);
}

// A text that acts as a link; true when clicked.
bool page_link(tk::Ui& ui, std::string_view text) {
  const Palette palette = ui_palette(ui.ctx());
  auto galley =
      ui.painter().layout(std::string(text), {12.5f, painter::FontFamily::named("ui")}, palette.accent);
  tk::Response link = ui.allocate_response(galley->size(), tk::Sense::click_only());
  ui.painter().galley(link.rect.min, galley, palette.accent);
  if (link.hovered)
    ui.painter().line_segment({link.rect.min.x, link.rect.max.y}, {link.rect.max.x, link.rect.max.y},
                              {1, palette.accent});
  return link.clicked;
}

void home_page(BackstageViewContext& view, tk::Ui& ui) {
  backstage_heading(ui, view.language, "New");
  template_gallery(view.screen, ui, view.requests.close);
  ui.add_space(22);
  backstage_heading(ui, view.language, "Recent");
  recent_files_page(view.screen, ui, view.backstage, view.requests.close, kHomeRecentRows);
  if (view.screen.settings.recent.size() > kHomeRecentRows) {
    ui.add_space(6);
    if (page_link(ui, tr(view.language, "More workbooks"))) view.requests.page = BackstagePage::Open;
  }
}

void open_page(BackstageViewContext& view, tk::Ui& ui) {
  if (backstage_tile(ui, Icon::BrowseFolder, tr(view.language, "Browse\xE2\x80\xA6")).clicked) {
    const ActiveDocumentMark before = mark_active_document(view.screen);
    // Opening another file does nothing to the workbook the screen is over.
    view.screen.commands.bound_to(std::nullopt).open_dialog("open", nlohmann::json::object());
    if (active_document_changed(before, mark_active_document(view.screen))) view.requests.close = true;
  }
  ui.add_space(22);
  backstage_heading(ui, view.language, "Recent");
  recent_files_page(view.screen, ui, view.backstage, view.requests.close, kAllRecentRows);
}

struct SaveFacts {
  bool active = false;
  std::optional<std::filesystem::path> path;
  bool dirty = false;
  friend bool operator==(const SaveFacts&, const SaveFacts&) = default;
};

SaveFacts save_facts(const FileScreenView& screen) {
  const engine::Document* doc = engine::active_document_or_null(screen.engine);
  if (!doc) return {};
  return {true, doc->path, doc->dirty()};
}

void save_as_page(BackstageViewContext& view, tk::Ui& ui) {
  const FileScreenView& screen = view.screen;
  backstage_label(ui, tr(view.language, "Save the workbook under another name or in another folder."));
  ui.add_space(14);
  ui.horizontal_centered([&](tk::Ui& row) {
    row.label(tr(view.language, "Save as type"));
    std::string_view shown = text_choice_label(kSaveTypeChoices, view.backstage.save_type);
    tk::combo_box(row, row.make_id("backstage_save_type"), shown.empty() ? shown : tr(view.language, shown),
                  280, [&](tk::Ui& list) { save_type_list(list, view.backstage.save_type, view.language); });
  });
  ui.add_space(14);
  const bool picker = bool(screen.host.save_as_picker);
  const bool browse = picker || !screen.host.save_bytes;
  std::string caption = browse ? std::string(tr(view.language, "Browse\xE2\x80\xA6"))
                               : std::string(tr(view.language, "Download")) + " (." +
                                     std::string(view.backstage.save_type) + ")";
  if (backstage_tile(ui, browse ? Icon::BrowseFolder : Icon::Export, caption).clicked) {
    if (screen.commands.commit_cell_edit()) {
      if (view.backstage.save_type == "xlsx") {
        const SaveFacts before = save_facts(screen);
        screen.commands.open_dialog("saveAs", nlohmann::json::object());
        if (!(save_facts(screen) == before) || !picker) view.requests.close = true;
      } else {
        nlohmann::json args = print_args(view.backstage.print_scope, view.backstage.print_fit, screen.engine);
        if (export_page(screen, view.backstage.save_type, args)) view.requests.close = true;
      }
    }
  }
  ui.add_space(18);
  backstage_label(
      ui, tr(view.language, "A CSV file, web page or PDF is a copy: the workbook keeps its own file."));
}

void export_file_page(BackstageViewContext& view, tk::Ui& ui) {
  const FileScreenView& screen = view.screen;
  const nlohmann::json args = print_args(view.backstage.print_scope, view.backstage.print_fit, screen.engine);
  const Language lang = view.language;
  if (backstage_row(ui, Icon::ExportPdf, tr(lang, "Create PDF"),
                    tr(lang, "Save the sheet as a PDF document that keeps its page layout."))
          .clicked &&
      export_page(screen, "pdf", args))
    view.requests.close = true;
  ui.add_space(6);
  ui.horizontal_centered([&](tk::Ui& row) {
    row.add_space(8);
    export_scaling_section(row, lang, view.backstage);
  });
  ui.add_space(14);
  backstage_heading(ui, lang, "Change File Type");
  if (backstage_row(ui, Icon::FromTextCsv, tr(lang, "CSV (Comma delimited)"),
                    tr(lang, "Save the active sheet as comma-separated text."))
          .clicked &&
      export_page(screen, "csv", nlohmann::json::object()))
    view.requests.close = true;
  if (backstage_row(ui, Icon::WebPage, tr(lang, "Web Page (.html)"),
                    tr(lang, "Save the workbook as a web page."))
          .clicked &&
      export_page(screen, "html", nlohmann::json::object()))
    view.requests.close = true;
}

void print_file_page(BackstageViewContext& view, tk::Ui& ui) {
  if (!engine::active_document_or_null(view.screen.engine)) {
    backstage_label(ui, tr(view.language, "No workbook is open."));
    return;
  }
  const nlohmann::json args =
      print_args(view.backstage.print_scope, view.backstage.print_fit, view.screen.engine);
  const nlohmann::json& pages = print_preview_pages(view.screen, view.backstage, args);
  PrintPage page{view.screen, view.backstage, view.language, args, pages, view.requests.close};
  print_page_columns(ui, page);
}

}  // namespace

const nlohmann::json& print_preview_pages(const FileScreenView& screen, Backstage& backstage,
                                          const nlohmann::json& args) {
  static const nlohmann::json kNoPages = nlohmann::json::array();
  const engine::Document* doc = engine::active_document_or_null(screen.engine);
  if (!doc) return kNoPages;
  PreviewCache& cache = backstage.preview_cache;
  std::string text = args.dump();
  if (!cache.args_text || cache.document_id != doc->id || cache.document_version != doc->version ||
      *cache.args_text != text) {
    cache.document_id = doc->id;
    cache.document_version = doc->version;
    cache.args_text = std::move(text);
    if (screen.command_observer) screen.command_observer("file.printPreview", args);
    // Straight to the engine: a preview that fails shows no message.
    engine::CommandResult result = port_run(screen.engine, "file.printPreview", args);
    cache.result = result ? std::move(*result) : nlohmann::json();
  }
  if (cache.result.is_object()) {
    auto list = cache.result.find("pageList");
    if (list != cache.result.end() && list->is_array()) return *list;
  }
  return kNoPages;
}

ActiveDocumentMark mark_active_document(const FileScreenView& screen) {
  const engine::Document* doc = engine::active_document_or_null(screen.engine);
  return doc ? ActiveDocumentMark{true, doc->id} : ActiveDocumentMark{};
}

bool active_document_changed(const ActiveDocumentMark& before, const ActiveDocumentMark& after) {
  return before.active != after.active || (after.active && before.id != after.id);
}

void backstage_view(BackstageViewContext& view, tk::Ui& ui) {
  painter::Rect area = ui.max_rect();
  area.max.x = std::min(area.max.x, area.min.x + kBackstageContentWidth);
  tk::Ui page = ui.child(area, tk::Direction::TopDown, "backstage_page_content");
  page_title(page, view);
  // The pages that show the workbook show none but the one their actions
  // are for.
  const bool shows_workbook =
      view.backstage.page == BackstagePage::Info || view.backstage.page == BackstagePage::Print;
  if (shows_workbook && view.backstage.target) {
    if (std::optional<std::string> away = target_away_notice(view.screen.engine, *view.backstage.target)) {
      backstage_label(page, *away);
      ui.expand_to_include(page.min_rect());
      return;
    }
  }
  switch (view.backstage.page) {
    case BackstagePage::Home:
      home_page(view, page);
      break;
    case BackstagePage::New:
      template_gallery(view.screen, page, view.requests.close);
      break;
    case BackstagePage::Open:
      open_page(view, page);
      break;
    case BackstagePage::SaveAs:
      save_as_page(view, page);
      break;
    case BackstagePage::Export:
      export_file_page(view, page);
      break;
    case BackstagePage::Print:
      print_file_page(view, page);
      break;
    case BackstagePage::Info:
      info_page(view.screen, page, view.backstage, view.language);
      break;
    case BackstagePage::Options:
      view.options_page(page);
      break;
  }
  ui.expand_to_include(page.min_rect());
}

}  // namespace ui
