// The catalogue in the order command listings show it: the file commands;
// cell entry, selection and editing; cell formatting; rows, columns, cells
// and sheets; tables, charts, objects, links, notes, comments and
// conditional formats; data tools; formulas; review; view and page layout;
// inspection; further commands of several families; ink; spelling; Solver;
// PivotTables; slicers; what-if analysis; forecast sheets; analysis tools;
// printing. Each command is defined beside its handler; this list only
// places it.

#include "engine/catalogue_order.h"

#include "engine/aliases.h"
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
#include "engine/cmd/pivot/pivot_commands.h"
#include "engine/cmd/page_setup/header_footer_command.h"
#include "engine/cmd/page_setup/page_layout_commands.h"
#include "engine/cmd/page_setup/page_setup.h"
#include "engine/cmd/page_setup/page_theme.h"
#include "engine/cmd/page_setup/print_commands.h"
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

// Hands out a view of one fixed table, so a call builds nothing, allocates nothing and gives the
// same pointers in the same sequence as the call before. The table has static storage, so a caller
// may keep the span for the life of the program. The pointers refer to the definitions themselves,
// not to copies, and the caller must not free them. A reader that needs a command by id has to
// search, since a position here carries no meaning beyond order and shifts when an entry is
// inserted above it.
std::span<const CommandDef* const> catalogue_order() {
  using namespace commands;
  // To add a command, define it in its family's source file, declare it extern in that family's
  // header inside commands, include the header above and place its address here. A misspelt name
  // stops the build, but a command left out of this table still compiles, and so does one entered
  // twice, so check both by eye. The prefix of a name does not decide its place: kInsertTable is
  // followed by kHomeFormatAsTable, and kTableResize stands far below kTableConvertToRange, among
  // the further commands. Moving an entry therefore changes the order callers see, even when its
  // family looks scattered.
  static constexpr const CommandDef* kOrder[] = {
      &kFileNew,
      &kFileOpen,
      &kFileSave,
      &kFileSaveAs,
      &kFileSaveBytes,
      &kFileClose,
      &kFileExportCsv,
      &kFileExportHtml,
      &kFileProperties,
      &kFileOptions,
      &kOptionsStandardFont,
      &kWindowActivate,
      &kCellSet,
      &kRangeSetValues,
      &kRangeFill,
      &kSelectionSet,
      &kSelectionMove,
      &kSelectionNext,
      &kEditSelectAll,
      &kSelectionCurrentRegion,
      &kSelectionRow,
      &kSelectionColumn,
      &kEditGoTo,
      &kEditGoToSpecial,
      &kEditUndo,
      &kEditRedo,
      &kEditCopy,
      &kEditCut,
      &kEditPaste,
      &kEditPasteSpecial,
      &kEditClearClipboard,
      &kEditClearAll,
      &kEditClearFormats,
      &kEditClearContents,
      &kEditClearComments,
      &kEditClearHyperlinks,
      &kEditFillDown,
      &kEditFillRight,
      &kEditFillUp,
      &kEditFillLeft,
      &kEditAutoFill,
      &kEditFillSeries,
      &kEditFlashFill,
      &kEditFind,
      &kEditReplace,
      &kEditFormatPainter,
      &kEditBeginEdit,
      &kHomeBold,
      &kHomeItalic,
      &kHomeUnderline,
      &kHomeDoubleUnderline,
      &kHomeStrikethrough,
      &kHomeSuperscript,
      &kHomeSubscript,
      &kHomeFontName,
      &kHomeFontSize,
      &kHomeIncreaseFontSize,
      &kHomeDecreaseFontSize,
      &kHomeFontColor,
      &kHomeFillColor,
      &kHomeBorders,
      &kHomeFormatCells,
      &kHomeAlignLeft,
      &kHomeAlignCenter,
      &kHomeAlignRight,
      &kHomeJustify,
      &kHomeAlignTop,
      &kHomeAlignMiddle,
      &kHomeAlignBottom,
      &kHomeWrapText,
      &kHomeShrinkToFit,
      &kHomeIncreaseIndent,
      &kHomeDecreaseIndent,
      &kHomeOrientation,
      &kHomeMergeCenter,
      &kHomeMergeAcross,
      &kHomeMergeCells,
      &kHomeUnmergeCells,
      &kHomeNumberFormat,
      &kHomeAccounting,
      &kHomePercent,
      &kHomeComma,
      &kHomeIncreaseDecimal,
      &kHomeDecreaseDecimal,
      &kHomeCellStyle,
      &kHomeRowHeight,
      &kHomeColumnWidth,
      &kHomeAutofitRowHeight,
      &kHomeAutofitColumnWidth,
      &kHomeDefaultWidth,
      &kHomeHideRows,
      &kHomeHideColumns,
      &kHomeUnhideRows,
      &kHomeUnhideColumns,
      &kHomeLockCell,
      &kHomeInsertRows,
      &kHomeInsertColumns,
      &kHomeDeleteRows,
      &kHomeDeleteColumns,
      &kSheetMoveColumns,
      &kHomeInsertCells,
      &kHomeInsertCopiedCells,
      &kHomeDeleteCells,
      &kHomeInsertSheet,
      &kHomeDeleteSheet,
      &kSheetRename,
      &kSheetMove,
      &kSheetTabColor,
      &kSheetHide,
      &kSheetUnhide,
      &kSheetActivate,
      &kSheetNext,
      &kSheetPrevious,
      &kInsertTable,
      &kHomeFormatAsTable,
      &kTableTotalRow,
      &kTableBandedRows,
      &kTableBandedColumns,
      &kTableHeaderRow,
      &kTableFirstColumn,
      &kTableLastColumn,
      &kTableStyle,
      &kTableRename,
      &kTableConvertToRange,
      &kTableTotalFunction,
      &kInsertChart,
      &kInsertRecommendedCharts,
      &kInsertChartRecommendations,
      &kChartSet,
      &kChartSwitchRowColumn,
      &kChartDelete,
      &kInsertSparkline,
      &kInsertPicture,
      &kInsertShape,
      &kInsertIcons,
      &kInsertTextBox,
      &kShapeSetText,
      &kObjectDelete,
      &kObjectMove,
      &kObjectSetAnchorMode,
      &kInsertLink,
      &kLinkOpen,
      &kReviewNewNote,
      &kReviewNewComment,
      &kReviewReplyComment,
      &kReviewResolveComment,
      &kReviewDeleteComment,
      &kReviewShowNote,
      &kInsertSymbol,
      &kHomeConditionalFormat,
      &kHomeClearRules,
      &kHomeManageRules,
      &kDataSortAscending,
      &kDataSortDescending,
      &kDataSort,
      &kDataFilter,
      &kDataFilterBy,
      &kDataClearFilter,
      &kDataReapply,
      &kDataRemoveDuplicates,
      &kDataTextToColumns,
      &kDataValidation,
      &kDataValidate,
      &kDataCircleInvalid,
      &kDataGroup,
      &kDataUngroup,
      &kDataHideDetail,
      &kDataShowDetail,
      &kDataShowLevels,
      &kDataSubtotal,
      &kDataFlashFill,
      &kFormulasAutoSum,
      &kFormulasInsertFunction,
      &kFormulasFunctions,
      &kFormulasDefineName,
      &kFormulasDeleteName,
      &kFormulasNameManager,
      &kFormulasCreateFromSelection,
      &kFormulasTracePrecedents,
      &kFormulasTraceDependents,
      &kFormulasRemoveArrows,
      &kFormulasShowFormulas,
      &kFormulasErrorChecking,
      &kFormulasEvaluateFormula,
      &kFormulasEvaluate,
      &kFormulasCalculateNow,
      &kFormulasCalculateSheet,
      &kFormulasCalculationOptions,
      &kReviewProtectSheet,
      &kReviewUnprotectSheet,
      &kReviewProtectWorkbook,
      &kReviewWorkbookStatistics,
      &kReviewAllowEditRanges,
      &kReviewCheckAccessibility,
      &kReviewPreviousComment,
      &kReviewNextComment,
      &kReviewShowComments,
      &kReviewShowAllNotes,
      &kReviewConvertToComments,
      &kViewFreezePanes,
      &kViewFreezeTopRow,
      &kViewFreezeFirstColumn,
      &kViewUnfreezePanes,
      &kViewGridlines,
      &kViewHeadings,
      &kViewShowZeros,
      &kViewRightToLeft,
      &kViewZoom,
      &kViewZoom100,
      &kViewFormulaBar,
      &kViewZoomToSelection,
      &kPageLayoutOrientation,
      &kPageLayoutSize,
      &kPageLayoutMargins,
      &kPageLayoutPrintArea,
      &kPageLayoutPrintTitles,
      &kPageLayoutScaleToFit,
      &kPageLayoutPrintGridlines,
      &kPageLayoutPrintHeadings,
      &kPageLayoutBreaks,
      &kPageLayoutHeaderFooter,
      &kPageLayoutTheme,
      &kDocumentInspect,
      &kSheetRead,
      &kCellGet,
      &kSelectionStats,
      &kHistoryList,
      &kAppCommands,
      &kChartAddElement,
      &kChartQuickLayout,
      &kChartChangeColors,
      &kChartSelectData,
      &kChartChangeType,
      &kChartMove,
      &kChartFormatSelection,
      &kChartShapeFill,
      &kChartShapeOutline,
      &kArrangeBringForward,
      &kArrangeSendBackward,
      &kArrangeSelectionPane,
      &kArrangeAlign,
      &kArrangeGroup,
      &kArrangeRotate,
      &kViewNormal,
      &kViewPageLayout,
      &kViewPageBreakPreview,
      &kViewCustomViews,
      &kViewSplit,
      &kViewNewWindow,
      &kViewArrangeAll,
      &kViewHideWindow,
      &kViewUnhideWindow,
      &kViewSwitchWindows,
      &kViewRuler,
      &kViewMacros,
      &kTableResize,
      &kTableRemoveDuplicates,
      &kDataFromTextCsv,
      &kDataGetData,
      &kDataFromTableRange,
      &kDataQueriesConnections,
      &kAutomateRecordActions,
      &kAutomateNewScript,
      &kAutomateAllScripts,
      &kAutomateRunScript,
      &kAutomateDeleteScript,
      &kInsertCheckbox,
      &kCellToggleCheckbox,
      &kPageLayoutThemeColors,
      &kPageLayoutThemeFonts,
      &kPageLayoutThemeEffects,
      &kPageLayoutBackground,
      &kHomeDrawBorder,
      &kHomeNewCellStyle,
      &kHomeAddIns,
      &kFormulasRecentlyUsed,
      &kFormulasFinancial,
      &kFormulasLogical,
      &kFormulasText,
      &kFormulasDateTime,
      &kFormulasLookupReference,
      &kFormulasMathTrig,
      &kFormulasMoreFunctions,
      &kFormulasUseInFormula,
      &kFormulasWatchWindow,
      &kDrawPen,
      &kDrawEraser,
      &kDrawLasso,
      &kDrawStroke,
      &kDrawInkToShape,
      &kReviewSpelling,
      &kReviewAddToDictionary,
      &kReviewChangeSpelling,
      &kReviewThesaurus,
      &kDataSolver,
      &kDataSolverReport,
      &kInsertPivotTable,
      &kInsertRecommendedPivotTables,
      &kTableSummarizePivot,
      &kPivotCalculatedField,
      &kInsertPivotChart,
      &kPivotFields,
      &kPivotFieldList,
      &kPivotList,
      &kPivotAddField,
      &kPivotRemoveField,
      &kPivotMoveField,
      &kPivotValueSettings,
      &kPivotFilter,
      &kPivotSort,
      &kPivotGroup,
      &kPivotCollapse,
      &kPivotLayout,
      &kPivotGrandTotals,
      &kPivotSubtotals,
      &kPivotReportLayout,
      &kPivotStyle,
      &kPivotRefresh,
      &kDataRefreshAll,
      &kPivotChangeSource,
      &kPivotDelete,
      &kInsertSlicer,
      &kTableInsertSlicer,
      &kSlicerToggle,
      &kSlicerSelectAll,
      &kSlicerClear,
      &kSlicerDelete,
      &kDataGoalSeek,
      &kDataScenarioManager,
      &kDataScenarioAdd,
      &kDataScenarioShow,
      &kDataScenarioDelete,
      &kDataScenarioSummary,
      &kDataDataTable,
      &kDataAdvancedFilter,
      &kDataConsolidate,
      &kDataForecastSheet,
      &kDataAnalysisToolPak,
      &kFileExportPdf,
      &kFilePrint,
      &kFilePrintPreview,
      &kPageLayoutPageSetup,
  };
  // The span takes its length from the array type, so adding or removing an entry needs no count
  // to be updated. There is no null entry at the end; readers must stop at the span's size. The
  // addresses are constant expressions, so the table is ready before any dynamic initialization
  // runs and does not depend on the order in which source files are initialized.
  return kOrder;
}

}  // namespace engine
