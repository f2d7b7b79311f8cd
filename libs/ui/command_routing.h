#pragma once

// The one road from the interface to a command: an id and a JSON parameter
// value. Interface-level ids (themes, the interface scale, the language, the
// File screen, notices) are handled here; every other id goes to the engine,
// after which the effects it queued are performed.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "engine/catalogue.h"
#include "engine/engine_error.h"
#include "ui/gui_state.h"

namespace ui {

struct RouteFollowUps;
enum class BackstagePage : uint8_t;

using CommandOutcome = core::Result<nlohmann::json>;

// Fire and forget: a failure is shown to the user.
void run_command(GuiState& state, std::string_view id, nlohmann::json params);
// The result for callers that react to it; a copy or cut also remembers the
// clipboard's text.
CommandOutcome execute_gui_command(GuiState& state, std::string_view id, nlohmann::json params);
CommandOutcome run_ui_command(GuiState& state, std::string_view id, nlohmann::json params);
// The same two with the failure kept typed, for callers that show it.
engine::CommandResult run_gui_command(GuiState& state, std::string_view id, nlohmann::json params);
engine::CommandResult route_command(GuiState& state, std::string_view id, nlohmann::json params);
// The same, with what the effects the engine queued asked of the route (the
// clipboard's text taken by a copy or a cut, a chart to select, a PDF saved).
engine::CommandResult route_command(GuiState& state, std::string_view id, nlohmann::json params,
                                    RouteFollowUps& asks);

// A precondition failure ("is not available right now") becomes the toast;
// anything else the message box titled "Varnell".
void show_command_error(GuiState& state, const engine::EngineError& error);
// The same for a failure known only as text.
void show_command_error(GuiState& state, std::string_view error);
// A save of the active workbook refused because its file was changed on
// disk since the workbook read or wrote it asks whether to replace it; false
// (nothing shown) for any other failure.
bool ask_to_replace_changed_file(GuiState& state, const engine::EngineError& error);
// A command refused because what it makes would cover data, which its
// "replace" flag lets it write over, asks the question (Replace, Cancel)
// whose Replace runs it again with the flag; false (nothing shown) for any
// other failure.
bool ask_to_replace_data(GuiState& state, std::string_view id, const nlohmann::json& params,
                         const engine::EngineError& error);
// A save's error as the window shows it: the replace question for a file
// changed on disk, else the error itself.
void show_save_error(GuiState& state, const engine::EngineError& error);
// The warning of a PDF exported that cannot show all of its text.
void show_pdf_notice(GuiState& state, const engine::CommandResult& exported);
// What Remove Duplicates tells the person who ran it: how many rows went and
// how many stay.
std::string duplicates_notice_text(uint64_t removed, uint64_t remaining);
void show_duplicates_notice(GuiState& state, const engine::CommandResult& result);
// The part after the first "`: " (the command id), or the whole text.
std::string error_message_text(std::string_view error);

void open_backstage_page(GuiState& state, BackstagePage page);
// Another caller's word (the control channel) does not put the File screen
// in the place of a cell a person is typing in: the refusal to answer.
std::optional<std::string> refuse_backstage_over_entry(const GuiState& state);

// The stem of a file name's last component for a suggested name: the text
// before its last dot, the whole component when the dot leads or is absent.
std::string suggested_stem(std::string_view name);

}  // namespace ui
