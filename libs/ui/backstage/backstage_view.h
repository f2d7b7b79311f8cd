#pragma once

// The page area of the File screen: the page title and the page itself.

#include <functional>

#include "toolkit/ui.h"
#include "ui/backstage/backstage_nav.h"

namespace ui {

struct BackstageViewContext {
  desktop::Language language;
  Backstage& backstage;
  PaintColor text;
  const FileScreenView& screen;
  BackstageRequests& requests;
  // Draws the Options page, which the File screen's host provides.
  const std::function<void(tk::Ui&)>& options_page;
};

void backstage_view(BackstageViewContext& view, tk::Ui& ui);

// Whether the active document changed across an action that may open or
// replace one: one appeared, one disappeared, or another one is active.
struct ActiveDocumentMark {
  bool active = false;
  uint64_t id = 0;
};
// The pages the print preview lists for the active document and `args`,
// from the backstage's cache while the document version and the arguments
// are those it was made for; "file.printPreview" runs again otherwise. The
// list lives in the cache until the next call.
const nlohmann::json& print_preview_pages(const FileScreenView& screen, Backstage& backstage,
                                          const nlohmann::json& args);

ActiveDocumentMark mark_active_document(const FileScreenView& screen);
bool active_document_changed(const ActiveDocumentMark& before, const ActiveDocumentMark& after);

}  // namespace ui
