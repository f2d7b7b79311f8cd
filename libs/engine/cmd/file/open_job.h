#pragma once

// An open in three steps, as a save is (save_job.h): what to open and which
// documents hold files already is taken on the engine's thread (plan_open);
// the look at those files, the read and the import touch only that plan and
// the disk, on any thread (open_from_disk); the workbook joins the documents
// on the engine's thread (add_opened). Until then nothing is half-open.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"
#include "engine/cmd/file/hand_over.h"
#include "engine/file/file_identity.h"
#include "engine/file/stop_switch.h"
#include "engine/file/workbook_import.h"

namespace engine {

struct Engine;

// A document with a file, as it was when the open was asked for.
struct DocumentOnDisk {
  uint64_t id = 0;
  std::filesystem::path path;
  std::optional<FileIdentity> disk_identity;
  bool dirty = false;
};

struct OpenPlan {
  std::string name;               // the path, or the name given with the bytes
  std::optional<std::string> path;  // none: the bytes came with the command
  std::string bytes;                // the bytes that came with the command
  std::optional<std::string> password;
  std::vector<DocumentOnDisk> documents;
};

struct ReadForOpen {
  // The first document that holds the file already, and how many do.
  std::optional<uint64_t> holder;
  size_t windows = 0;
  bool changed_on_disk = false;  // since the holder read or wrote it
  // The workbook read; none when the holder stays as it is.
  std::optional<WorkbookImport> imported;
  std::optional<FileIdentity> read_identity;  // of the bytes read
};

// A plan for the disk, or the command's whole answer (the dialog asked for,
// bytes that are not base64).
std::variant<OpenPlan, CommandResult> plan_open(Engine& engine, const nlohmann::json& params);

// Whether a document holds the file and it changed since, the read and the
// import. Once `stop` is thrown nothing more is read or imported.
Outcome<ReadForOpen> open_from_disk(const OpenPlan& plan, StopSwitch* stop = nullptr);

// The workbook read becomes a document (or the holder stays, or is read
// again), as things stand now; the command's answer.
CommandResult add_opened(Engine& engine, const OpenPlan& plan, Outcome<ReadForOpen> read);

// "{path}: not opened: the open was stopped".
EngineError open_stopped_error(std::string_view path);

// While one lives, file.open with a path hands its disk steps to it and
// answers with the path and "running": true.
using OpenHandOver = HandOver<OpenPlan>;

}  // namespace engine
