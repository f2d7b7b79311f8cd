/*
 * Rewrites relative paths in a request's params, at the top level and one level down, against a
 * given folder.
 */
#include "mcp/bridge_paths.h"

#include <string>

namespace mcp {
namespace {

void make_absolute(nlohmann::json& holder, const std::filesystem::path& folder) {
  if (!holder.is_object()) return;
  auto path = holder.find("path");
  if (path == holder.end() || !path->is_string()) return;
  const std::filesystem::path given(path->get<std::string>());
  // An empty path is left alone, since joining would turn it into the folder. Beside /a/b,
  // `../c.xlsx` becomes /a/c.xlsx.
  if (given.empty() || given.is_absolute()) return;
  *path = (folder / given).lexically_normal().string();
}

}  // namespace

nlohmann::json with_absolute_paths(nlohmann::json params, const std::filesystem::path& folder) {
  make_absolute(params, folder);
  if (params.is_object())
    if (auto inner = params.find("params"); inner != params.end()) make_absolute(*inner, folder);
  return params;
}

}  // namespace mcp
