#include "ui/interface_commands.h"

#include <nlohmann/json.hpp>

namespace ui {

namespace {

constexpr InterfaceCommand kInterfaceCommands[] = {
    {"ui.ribbonTab", "Ribbon Tab", ""},
    {"view.collapseRibbon", "Collapse Ribbon", ""},
    {"view.darkMode", "Dark Mode", ""},
    {"view.theme", "Display Theme", ""},
    {"view.animations", "Animations", "{on?: bool} (toggles without it) \xE2\x86\x92 {on}"},
    {"options.autoComplete", "Enable AutoComplete for cell values",
     "{on?: bool} (toggles without it) \xE2\x86\x92 {on}"},
    {"view.interfaceScale", "Interface Size",
     "{percent: 75\xE2\x80\x93"
     "200 | \"auto\"} (100 = auto; clamped)"},
    {"ui.dialog", "Open Dialog", ""},
    {"ui.backstage", "File (Backstage view)",
     "{page?: home|new|open|info|saveAs|print|export|options|close}"},
    {"ui.printSettings", "Print Settings",
     "{printer?: discovered name, copies?: 1..999, duplex?: printerDefault|off|longEdge|shortEdge|null, "
     "grayscale?: bool, refresh?: bool} \xE2\x86\x92 "
     "{printer,copies,duplex,grayscale,printers,ready,busy,discovering,status,detail}; {} inspects without "
     "submitting"},
    {"ui.printSubmit", "Submit Print Job",
     "existing file.print sheet/pagination params \xE2\x86\x92 {printing,bytes,pending}; submits without "
     "opening "
     "a dialog"},
    {"app.language.set", "Interface Language",
     "{language: \"en\"|\"zh\"|\"ja\"|\"ko\"|\"ru\"|\"pt\"|\"de\"|\"cs\"} (alias: code)"},
    {"app.region.set", "Regional Number Format",
     "{region?: \"system\"|\"vi-VN\"|\"en-US\"|\xE2\x80\xA6, useSystemSeparators?: bool, decimal?: \",\", "
     "thousands?: \".\"} \xE2\x86\x92 current settings ({} reports them)"},
    {"app.language.english", "Interface Language: English", ""},
    {"app.language.japanese", "Interface Language: Japanese", ""},
};

}  // namespace

std::span<const InterfaceCommand> interface_commands() { return kInterfaceCommands; }

nlohmann::json interface_command_entry(const InterfaceCommand& command) {
  return {{"enabled", true},
          {"id", std::string(command.id)},
          {"label", std::string(command.label)},
          {"params", std::string(command.params)},
          {"ui", true}};
}

}  // namespace ui
