#pragma once

// A save in three steps, so that a window can go on drawing while the disk
// is slow or hangs: what to save is taken from the document on the engine's
// thread (plan_save); the checks against the file, the encoding and the
// write touch only that plan and the disk, on any thread (save_to_disk);
// the outcome is put back on the engine's thread (finish_save).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"
#include "engine/cmd/file/hand_over.h"
#include "engine/cmd/page_setup/print_commands.h"
#include "engine/document.h"
#include "engine/file/file_format.h"
#include "engine/file/file_identity.h"
#include "engine/file/stop_switch.h"

namespace engine {

struct Engine;

struct SavePlan {
  uint64_t document_id = 0;
  std::string target;
  std::optional<FileFormat> format;  // none: refused once the target is known not to be a folder
  WorkbookPtr workbook;              // the version being saved
  std::optional<std::filesystem::path> document_path;
  std::optional<FileIdentity> disk_identity;
  bool overwrite = false;
  std::string display_name;  // names the file in a folder given as the target
  // A target named .pdf takes the active sheet's PDF, built on the engine's
  // thread, instead of the workbook.
  std::shared_ptr<const BuiltPdf> pdf;
  // A copy written elsewhere: the document keeps its path and its changes.
  bool copy = false;
  // The target is not the name the person picked (its extension was
  // changed for the format): a file already there is not theirs to replace.
  bool refuse_existing = false;
  // The PDF's bytes come back with the answer too, as file.print gives them.
  bool answer_with_pdf = false;
};

struct SavedToDisk {
  std::vector<std::string> content_notices;  // what the format could not carry
  std::optional<std::string> written_notice;
  uint64_t bytes = 0;
  FileIdentity identity;  // of the bytes now on disk
  bool own_file = false;  // the target is the file the document came from
};

// A plan for the disk, or the command's whole answer: a dialog asked for, a
// PDF exported, a refusal that needs no disk.
std::variant<SavePlan, CommandResult> plan_save(Engine& engine, const nlohmann::json& params);

// The folder test, the check that nobody else changed the file, the encoding
// and the write. Once `stop` is thrown the file is left as it was, unless
// its replacing had already begun.
Outcome<SavedToDisk> save_to_disk(const SavePlan& plan, StopSwitch* stop = nullptr);

// The document that asked is marked saved as of the plan's version (it may
// have been edited since) and takes the path; the command's answer either
// way. A document closed meanwhile is left alone.
CommandResult finish_save(Engine& engine, const SavePlan& plan, Outcome<SavedToDisk> saved);

// The plan that writes `pdf`, built from `doc`, to `target`.
SavePlan pdf_save_plan(const Document& doc, std::string target, BuiltPdf pdf);

// The plan that writes a copy of `doc` in `format` to `target`.
SavePlan copy_save_plan(const Document& doc, std::string target, FileFormat format);

// Hands `plan` to a SaveHandOver that listens (the answer then says it is
// running), or runs it here; the command's answer.
CommandResult save_or_hand_over(Engine& engine, SavePlan plan);

// While one lives, the commands that write a file to a path (see
// writes_through_save_job) hand their disk steps to it and answer with the
// path and "running": true; the caller runs save_to_disk where it will and
// ends the save with finish_save.
using SaveHandOver = HandOver<SavePlan>;

// Whether the command `id` writes its file through save_or_hand_over: the
// saves, and the exports and the print to a path.
bool writes_through_save_job(std::string_view id);

}  // namespace engine
