#pragma once

// The File screen's record: which page is shown and what its pages keep
// between frames (property edit buffers, the recent-file scan, the print
// preview and the print and save choices). The whole record is dropped when
// the screen closes, so the next opening starts afresh.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/pending_target.h"

namespace ui {

// The pages of the File screen, in the order its navigation lists them.
enum class BackstagePage : uint8_t { Home, New, Open, Info, SaveAs, Print, Export, Options };

// "home", "new", "open", "info", "saveAs", "print", "export" or "options",
// trimmed and without regard to ASCII case; anything else is none.
std::optional<BackstagePage> backstage_page_from_name(std::string_view name);
std::string_view backstage_page_name(BackstagePage page);
// The English key of the page's title ("Save As" for SaveAs).
std::string_view backstage_page_title(BackstagePage page);

// Modification times of recent files, in seconds since the Unix epoch with
// the fraction (none: missing, or before the epoch), shared between the
// page that lists them and the worker that reads them.
struct RecentFileTimes {
  std::mutex mutex;
  std::map<std::string, std::optional<double>> times;
};

// The last print preview: which document version and print arguments it
// was made for, and what "file.printPreview" answered (null on failure).
struct PreviewCache {
  uint64_t document_id = 0;
  uint64_t document_version = 0;
  std::optional<std::string> args_text;
  nlohmann::json result;
};

struct Backstage {
  // Title, subject, author, company, keywords, description.
  std::array<std::string, 6> property_edits;
  // The recent paths last handed to the modification-time scan, and what
  // the scan found, shared with its worker.
  std::vector<std::string> recent_scan;
  std::shared_ptr<RecentFileTimes> recent_times;
  PreviewCache preview_cache;
  // Only the literal choices: "pageSetup", "none", "sheet", "columns", "rows".
  std::string_view print_fit = "pageSetup";
  // "xlsx", "csv", "html" or "pdf".
  std::string_view save_type = "xlsx";
  size_t preview_page = 0;
  // 0 the active sheets, 1 the selection, 2 the entire workbook.
  uint8_t print_scope = 0;
  BackstagePage page = BackstagePage::Home;
  // The workbook the screen was opened over: what its pages do to a
  // workbook acts on that one or, once another caller closed or left it,
  // on none.
  std::optional<PendingTarget> target;
};

Backstage new_backstage(BackstagePage page);

}  // namespace ui
