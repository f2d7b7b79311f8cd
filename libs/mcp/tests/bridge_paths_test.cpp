/*
 * Checks with a table how with_absolute_paths rewrites a request: a relative `path`, at the top
 * level or inside `params`, is joined to the given folder, and the other inputs come back
 * unchanged.
 */
#include "mcp/bridge_paths.h"

#include <gtest/gtest.h>

namespace mcp {
namespace {

using Json = nlohmann::json;

TEST(BridgePaths, ARelativePathIsTheBridgesFolders) {
  // The joined path is also normalized: ../up/b.xlsx climbs out of /agent/work to
  // /agent/up/b.xlsx. An empty or non-text `path` stays.
  const std::pair<Json, Json> cases[] = {
      {{{"path", "relsaved.csv"}}, {{"path", "/agent/work/relsaved.csv"}}},
      {{{"path", "../up/b.xlsx"}, {"overwrite", true}}, {{"path", "/agent/up/b.xlsx"}, {"overwrite", true}}},
      {{{"command", "file.save"}, {"params", {{"path", "out/a.xlsx"}}}},
       {{"command", "file.save"}, {"params", {{"path", "/agent/work/out/a.xlsx"}}}}},
      {{{"path", "/tmp/abs.xlsx"}}, {{"path", "/tmp/abs.xlsx"}}},
      {{{"path", ""}}, {{"path", ""}}},
      {{{"path", 3}}, {{"path", 3}}},
      {{{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "x.csv"}}}},
       {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "x.csv"}}}}},
      {Json::array({"path"}), Json::array({"path"})},
  };
  for (const auto& [sent, forwarded] : cases)
    EXPECT_EQ(with_absolute_paths(sent, "/agent/work"), forwarded) << sent.dump();
}

}  // namespace
}  // namespace mcp
