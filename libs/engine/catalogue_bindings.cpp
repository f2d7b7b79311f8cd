// The command families whose handlers this program holds. A family lists its
// own bindings; adding a family adds one line here.

#include "engine/aliases.h"
#include "engine/catalogue_table.h"
#include "engine/cmd/analysis/analysis_commands.h"
#include "engine/cmd/arrange/arrange_commands.h"
#include "engine/cmd/automate/script_commands.h"
#include "engine/cmd/cells/checkbox_insert.h"
#include "engine/cmd/cells/checkbox_toggle.h"
#include "engine/cmd/cells/clear_commands.h"
#include "engine/cmd/cells/format_cells_style.h"
#include "engine/cmd/chart/chart_edit_commands.h"
#include "engine/cmd/clipboard/paste_command.h"
#include "engine/cmd/clipboard/paste_text.h"
#include "engine/cmd/data/data_commands.h"
#include "engine/cmd/data/text_import.h"
#include "engine/cmd/draw/draw_commands.h"
#include "engine/cmd/edit/entry_commands.h"
#include "engine/cmd/edit/fill_commands.h"
#include "engine/cmd/edit/selection_commands.h"
#include "engine/cmd/edit/undo_redo.h"
#include "engine/cmd/file/file_commands.h"
#include "engine/cmd/file/new_and_properties.h"
#include "engine/cmd/find/find_commands.h"
#include "engine/cmd/format/border_command.h"
#include "engine/cmd/format/cell_style_commands.h"
#include "engine/cmd/format/draw_border.h"
#include "engine/cmd/format/format_commands.h"
#include "engine/cmd/format/format_painter_command.h"
#include "engine/cmd/format/line_format_commands.h"
#include "engine/cmd/format/merge_commands.h"
#include "engine/cmd/format/new_cell_style.h"
#include "engine/cmd/formulas/audit_commands.h"
#include "engine/cmd/formulas/autosum_command.h"
#include "engine/cmd/formulas/formula_commands.h"
#include "engine/cmd/formulas/name_commands.h"
#include "engine/cmd/insert/insert_commands.h"
#include "engine/cmd/insert/picture_command.h"
#include "engine/cmd/insert/shape_commands.h"
#include "engine/cmd/insert/symbol_command.h"
#include "engine/cmd/inspect/inspect_commands.h"
#include "engine/cmd/inspect/workbook_listings.h"
#include "engine/cmd/link/link_commands.h"
#include "engine/cmd/object/object_commands.h"
#include "engine/cmd/options/standard_font.h"
#include "engine/cmd/page/sheet_background.h"
#include "engine/cmd/page/theme_galleries.h"
#include "engine/cmd/page_setup/header_footer_command.h"
#include "engine/cmd/page_setup/page_layout_commands.h"
#include "engine/cmd/page_setup/page_setup.h"
#include "engine/cmd/page_setup/page_theme.h"
#include "engine/cmd/page_setup/print_commands.h"
#include "engine/cmd/pivot/pivot_commands.h"
#include "engine/cmd/review/comment_review_commands.h"
#include "engine/cmd/review/edit_range_commands.h"
#include "engine/cmd/review/note_commands.h"
#include "engine/cmd/review/protection_commands.h"
#include "engine/cmd/review/workbook_info_commands.h"
#include "engine/cmd/sheet/line_commands.h"
#include "engine/cmd/sheet/sheet_commands.h"
#include "engine/cmd/slicer/slicer_commands.h"
#include "engine/cmd/solver/solver_commands.h"
#include "engine/cmd/spelling/spelling_commands.h"
#include "engine/cmd/spelling/user_dictionary.h"
#include "engine/cmd/table/table_commands.h"
#include "engine/cmd/view/custom_view_commands.h"
#include "engine/cmd/view/freeze_panes.h"
#include "engine/cmd/view/view_settings.h"
#include "engine/cmd/view/window_commands.h"
#include "engine/cmd/whatif/whatif_commands.h"

namespace engine {

// Gives a two-level table: the outer span holds the families in the order listed, and each inner
// span holds the bindings one family reported. The family functions run only during the first
// call; later calls return the same table, so a family cannot change its span afterwards. Nothing
// is merged, sorted or compared here, so two families that bind the same command both stay in the
// table, and whoever reads it decides which one counts. A family with an empty span adds no
// bindings and needs no special case.
std::span<const std::span<const HandlerBinding>> handler_families() {
  // Local to the function so that the calls below run on first use and not during static
  // initialisation, when tables in other source files might not be ready. The language runs this
  // initialiser once, and concurrent first callers wait for it; a family function must not call
  // handler_families() itself, as re-entering the initialiser is undefined behaviour. Copying a
  // span copies only a pointer and a length, so each family has to return a view of storage that
  // outlives this table, such as a static array, never a local container.
  static const std::span<const HandlerBinding> kFamilies[] = {
      undo_redo_handlers(),
      options_handlers(),
      analysis_handlers(),
      user_dictionary_handlers(),
      spelling_handlers(),
      alias_handlers(),
      inspect_handlers(),
      format_cells_handlers(),
      fill_handlers(),
      sheet_handlers(),
      sheet_line_handlers(),
      formula_handlers(),
      name_handlers(),
      audit_handlers(),
      autosum_handlers(),
      file_handlers(),
      entry_handlers(),
      checkbox_toggle_handlers(),
      selection_handlers(),
      font_format_handlers(),
      number_format_handlers(),
      clipboard_handlers(),
      paste_text_handlers(),
      clear_handlers(),
      merge_handlers(),
      format_painter_handlers(),
      cell_style_handlers(),
      border_handlers(),
      line_size_handlers(),
      line_visibility_handlers(),
      autofit_handlers(),
      note_handlers(),
      protection_handlers(),
      edit_range_handlers(),
      comment_review_handlers(),
      workbook_info_handlers(),
      insert_object_handlers(),
      file_new_handlers(),
      table_handlers(),
      freeze_pane_handlers(),
      print_handlers(),
      solver_handlers(),
      whatif_handlers(),
      page_setup_handlers(),
      page_layout_handlers(),
      header_footer_handlers(),
      page_theme_handlers(),
      view_setting_handlers(),
      find_handlers(),
      data_handlers(),
      pivot_handlers(),
      script_handlers(),
      custom_view_handlers(),
      window_handlers(),
      shape_handlers(),
      object_handlers(),
      picture_handlers(),
      link_handlers(),
      symbol_handlers(),
      draw_handlers(),
      slicer_handlers(),
      chart_handlers(),
      workbook_listing_handlers(),
      arrange_handlers(),
      checkbox_insert_handlers(),
      new_cell_style_handlers(),
      draw_border_handlers(),
      theme_gallery_handlers(),
      sheet_background_handlers(),
      text_import_handlers(),
  };
  // The array converts to a span whose length comes from the array type, so a new entry above
  // needs no count to be updated. Returning a view is valid only because the array is static;
  // without that keyword the span would point into a finished call. The entries are const, so
  // callers share one table and cannot replace a family in it.
  return kFamilies;
}

}  // namespace engine
