/*
 * Defines the interface commands as compile-time constants and offers them as a span of pointers,
 * with a function that turns one command into its JSON entry. A command becomes visible to callers
 * only through the pointer table near the end, so a new one needs both a definition and a row
 * there. Parameter lists are separate arrays, each declared ahead of the command that names it.
 */
#include "ui/interface_commands.h"

#include <nlohmann/json.hpp>

#include "engine/param_schema.h"

namespace ui {

namespace {

// Members not named here, such as shortcut and params, keep their CommandDef defaults. Designated
// initialisers must follow the order in which the struct declares its members.
constexpr InterfaceCommand kUiRibbonTab = {
    .id = "ui.ribbonTab",
    .label = "Ribbon Tab",
    .doc = "",
};
// The one definition here with a shortcut, so the only entry whose "shortcut" is not null.
constexpr InterfaceCommand kViewCollapseRibbon = {
    .id = "view.collapseRibbon",
    .label = "Collapse Ribbon",
    .shortcut = "Ctrl+F1",
    .doc = "",
};
constexpr InterfaceCommand kViewDarkMode = {
    .id = "view.darkMode",
    .label = "Dark Mode",
    .doc = "",
};
constexpr InterfaceCommand kViewTheme = {
    .id = "view.theme",
    .label = "Display Theme",
    .doc = "",
};
constexpr engine::ParamDef kViewAnimationsParams[] = {{.name = "on"}};
// The hex escapes are the UTF-8 bytes of an arrow, and the space after them ends the last escape.
constexpr InterfaceCommand kViewAnimations = {
    .id = "view.animations",
    .label = "Animations",
    .doc = "{on?: bool} (toggles without it) \xE2\x86\x92 {on}",
    .params = kViewAnimationsParams,
};
constexpr engine::ParamDef kOptionsAutoCompleteParams[] = {{.name = "on"}};
constexpr InterfaceCommand kOptionsAutoComplete = {
    .id = "options.autoComplete",
    .label = "Enable AutoComplete for cell values",
    .doc = "{on?: bool} (toggles without it) \xE2\x86\x92 {on}",
    .params = kOptionsAutoCompleteParams,
};
constexpr engine::ParamDef kViewInterfaceScaleParams[] = {{.name = "percent"}};
// The doc literal is split right after the dash because a hex escape takes every hex digit that
// follows: joined up, the 200 would be read as part of \x93.
constexpr InterfaceCommand kViewInterfaceScale = {
    .id = "view.interfaceScale",
    .label = "Interface Size",
    .doc =
        "{percent: 75\xE2\x80\x93"
        "200 | \"auto\"} (100 = auto; clamped)",
    .params = kViewInterfaceScaleParams,
};
constexpr InterfaceCommand kUiDialog = {
    .id = "ui.dialog",
    .label = "Open Dialog",
    .doc = "",
};
constexpr engine::ParamDef kUiBackstageParams[] = {{.name = "page"}};
constexpr InterfaceCommand kUiBackstage = {
    .id = "ui.backstage",
    .label = "File (Backstage view)",
    .doc = "{page?: home|new|open|info|saveAs|print|export|options|close}",
    .params = kUiBackstageParams,
};
// These names match the optional members described in the doc text below; a new setting belongs in
// both.
constexpr engine::ParamDef kUiPrintSettingsParams[] = {
    {.name = "printer"}, {.name = "copies"}, {.name = "duplex"}, {.name = "grayscale"}, {.name = "refresh"}};
constexpr InterfaceCommand kUiPrintSettings = {
    .id = "ui.printSettings",
    .label = "Print Settings",
    .doc =
        "{printer?: discovered name, copies?: 1..999, duplex?: printerDefault|off|longEdge|shortEdge|null, "
        "grayscale?: bool, refresh?: bool} \xE2\x86\x92 "
        "{printer,copies,duplex,grayscale,printers,ready,busy,discovering,status,detail}; {} inspects "
        "without "
        "submitting",
    .params = kUiPrintSettingsParams,
};
// Describes its parameters by pointing to those of file.print and has no parameter array of its
// own.
constexpr InterfaceCommand kUiPrintSubmit = {
    .id = "ui.printSubmit",
    .label = "Submit Print Job",
    .doc =
        "existing file.print sheet/pagination params \xE2\x86\x92 {printing,bytes,pending}; submits without "
        "opening "
        "a dialog",
};
constexpr engine::ParamDef kAppLanguageSetParams[] = {{.name = "language"}};
constexpr InterfaceCommand kAppLanguageSet = {
    .id = "app.language.set",
    .label = "Interface Language",
    .doc = "{language: \"en\"|\"zh\"|\"ja\"|\"ko\"|\"ru\"|\"pt\"|\"de\"|\"cs\"} (alias: code)",
    .params = kAppLanguageSetParams,
};
// Each name is optional according to the doc, and an empty object only reports the current
// settings.
constexpr engine::ParamDef kAppRegionSetParams[] = {
    {.name = "region"}, {.name = "useSystemSeparators"}, {.name = "decimal"}, {.name = "thousands"}};
constexpr InterfaceCommand kAppRegionSet = {
    .id = "app.region.set",
    .label = "Regional Number Format",
    .doc =
        "{region?: \"system\"|\"vi-VN\"|\"en-US\"|\xE2\x80\xA6, useSystemSeparators?: bool, decimal?: \",\", "
        "thousands?: \".\"} \xE2\x86\x92 current settings ({} reports them)",
    .params = kAppRegionSetParams,
};
// The language is part of the command's identity, so unlike app.language.set it takes no
// parameter.
constexpr InterfaceCommand kAppLanguageEnglish = {
    .id = "app.language.english",
    .label = "Interface Language: English",
    .doc = "",
};
constexpr InterfaceCommand kAppLanguageJapanese = {
    .id = "app.language.japanese",
    .label = "Interface Language: Japanese",
    .doc = "",
};

// The order here is the order callers see. The size is deduced from the rows, so no count needs
// updating.
constexpr const InterfaceCommand* kInterfaceCommands[] = {
    &kUiRibbonTab,         &kViewCollapseRibbon, &kViewDarkMode, &kViewTheme,          &kViewAnimations,
    &kOptionsAutoComplete, &kViewInterfaceScale, &kUiDialog,     &kUiBackstage,        &kUiPrintSettings,
    &kUiPrintSubmit,       &kAppLanguageSet,     &kAppRegionSet, &kAppLanguageEnglish, &kAppLanguageJapanese,
};

}  // namespace

// The table has static storage, so the span and its pointers stay valid for the whole run.
std::span<const InterfaceCommand* const> interface_commands() { return kInterfaceCommands; }

// Braced pairs that start with a string make nlohmann::json build an object. Text is copied into
// it, so the entry does not depend on the command afterwards. An empty shortcut becomes null
// instead of "", as for view.darkMode, while view.collapseRibbon gives "Ctrl+F1".
nlohmann::json interface_command_entry(const InterfaceCommand& command) {
  // Every entry of the list has the same members as a catalogue command's: "shortcut" too.
  return {{"enabled", true},
          {"id", std::string(command.id)},
          {"label", std::string(command.label)},
          {"params", engine::compile_params(command).text},
          {"shortcut", command.shortcut.empty() ? nlohmann::json(nullptr) : nlohmann::json(command.shortcut)},
          {"ui", true}};
}

}  // namespace ui
