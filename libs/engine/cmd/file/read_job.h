#pragma once

// Commands that read a file the caller names (a picture to insert, a text to
// import): a window reads the file on a thread of its own first, so that a
// slow or hung disk never stops the frames, and hands the bytes to the
// command, which then reads nothing itself.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/engine_error.h"

namespace engine {

struct Engine;

// Whether the command `id` with `params` reads the file its "path" names
// (no bytes or text are given in its place).
bool command_reads_file(std::string_view id, const nlohmann::json& params);

// The bytes of the file at `path` for the command running now: those read
// ahead for it, else read from the disk now (read_file_limited).
Outcome<std::string> read_command_file(Engine& engine, std::string_view path);

// While it lives, a command's read of `path` gives `bytes`, read ahead.
class ReadAhead {
 public:
  ReadAhead(Engine& engine, std::string path, std::string bytes);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

 private:
  Engine& engine_;
};

}  // namespace engine
