/*
 * Decides whether a command will read a file, and lets bytes read beforehand stand in for that
 * read. A ReadAhead puts path and bytes into the engine's one read_ahead slot, read_command_file
 * takes them from there when the path is equal, and the destructor empties the slot.
 */
#include "engine/cmd/file/read_job.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/file/file_read.h"

namespace engine {

bool command_reads_file(std::string_view id, const nlohmann::json& params) {
  static constexpr std::string_view kReading[] = {"data.fromTextCsv", "data.getData", "insert.picture",
                                                  "pageLayout.background"};
  if (std::find(std::begin(kReading), std::end(kReading), id) == std::end(kReading)) return false;
  if (!params.is_object()) return false;
  const auto path = params.find("path");
  // Bytes or text given with the command come before the file.
  return path != params.end() && path->is_string() && !params.contains("base64") && !params.contains("text");
}

Outcome<std::string> read_command_file(Engine& engine, std::string_view path) {
  // The bytes are moved out, not copied, so one ReadAhead serves one read.
  if (engine.read_ahead && engine.read_ahead->path == path) return std::move(engine.read_ahead->bytes);
  return read_file_limited(path);
}

ReadAhead::ReadAhead(Engine& engine, std::string path, std::string bytes) : engine_(engine) {
  engine_.read_ahead = FileReadAhead{std::move(path), std::move(bytes)};
}

ReadAhead::~ReadAhead() { engine_.read_ahead.reset(); }

}  // namespace engine
