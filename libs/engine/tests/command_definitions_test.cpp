// Each command's definition is the one source of its parameters: the
// catalogue's parameter text lists exactly the keys the definition declares,
// a strict command's check accepts exactly those, and no handler reads a key
// its definition leaves out (found by a scan of the handlers' source).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/catalogue.h"
#include "engine/command_def.h"
#include "engine/command_lookup.h"
#include "engine/param_schema.h"

namespace engine {
namespace {

// Compiles the definition afresh, so the result does not depend on the schema or text stored in
// the catalogue. Aliases count as keys too. The definition is dereferenced unchecked, so it must
// not be null, and the set drops order and repeats.
std::set<std::string> declared_keys(const CommandSpec& spec) {
  const CompiledParams compiled = compile_params(*spec.definition);
  return {compiled.keys.begin(), compiled.keys.end()};
}

TEST(CommandDefinitions, ParameterTextListsExactlyTheDeclaredKeys) {
  for (const CommandSpec& spec : command_catalogue()) {
    // Has to stop the test here, because declared_keys dereferences the pointer on the next line.
    ASSERT_NE(spec.definition, nullptr) << spec.id;
    // Set equality works both ways: a key named only in the text fails, and so does one only in
    // the definition.
    EXPECT_EQ(documented_param_keys(spec.params), declared_keys(spec)) << spec.id << ": " << spec.params;
  }
}

TEST(CommandDefinitions, StrictChecksAcceptExactlyTheDeclaredKeys) {
  size_t strict = 0;
  for (const CommandSpec& spec : command_catalogue()) {
    // A schema must be there exactly when the definition asks for a strict check, so the skip
    // below cannot hide a strict command that lacks one.
    EXPECT_EQ(spec.schema != nullptr, spec.definition->check == ParamCheck::Strict) << spec.id;
    if (!spec.schema) continue;
    ++strict;
    EXPECT_EQ(std::set<std::string>(spec.schema->keys.begin(), spec.schema->keys.end()), declared_keys(spec))
        << spec.id;
  }
  // A floor, not an exact count: new strict commands need no change here, but if definitions lost
  // their strict check the loop would compare less and still pass without this line.
  EXPECT_GE(strict, 143u);
}

// Keys the text leaves out are added to it, before the answer.
TEST(CommandDefinitions, TextAddsTheKeysTheDocumentationLeavesOut) {
  // Static storage is needed because the constexpr kParams below refers to this array.
  static constexpr std::string_view kAliases[] = {"value"};
  static constexpr ParamDef kParams[] = {{.name = "range", .type = ParamType::Reference},
                                         {.name = "input", .required = true, .aliases = kAliases},
                                         {.name = "sheet"}};
  struct Case {
    std::string_view doc;
    std::string_view text;
  };
  // In the first case the text names range and input, so the alias value and sheet are appended.
  // In the second all four are named and the text stays as it is. In the third the addition goes
  // before the arrow, and the braces after it are not read as parameters. The required input is
  // added without a question mark, its alias with one.
  const Case cases[] = {
      {"{range?, input}", "{range?, input} plus {value?, sheet?}"},
      {"{range?, input, value?, sheet?} (all)", "{range?, input, value?, sheet?} (all)"},
      {"{range?} \u2192 {done}", "{range?} plus {input, value?, sheet?} \u2192 {done}"},
  };
  for (const Case& c : cases) {
    const CommandDef def{.id = "demo.cmd", .label = "Demo", .doc = c.doc, .params = kParams};
    const CompiledParams compiled = compile_params(def);
    EXPECT_EQ(compiled.text, c.text) << c.doc;
    // The order is that of the definition, with an alias right after its parameter, whatever the
    // documentation text names.
    EXPECT_EQ(compiled.keys, (std::vector<std::string_view>{"range", "input", "value", "sheet"}));
    // Only range declares a type, so it alone is listed. The assertion also guards the indexing
    // below.
    ASSERT_EQ(compiled.typed.size(), 1u);
    EXPECT_EQ(compiled.typed[0].key, "range");
    EXPECT_EQ(compiled.typed[0].type, ParamType::Reference);
  }
}

std::string python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// id → keys its handler reads, as the scan finds them under `dir`.
std::optional<std::map<std::string, std::set<std::string>>> scanned_keys(const std::string& dir) {
  const std::string script = std::string(VARNELL_SOURCE_DIR) + "/libs/engine/tests/handler_keys.py";
  // The single quotes keep paths with spaces whole. Error output is merged into the pipe so that a
  // failing script's message ends up in the test report.
  FILE* pipe = popen((python() + " '" + script + "' '" + dir + "' 2>&1").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // The exit status is known only once the pipe is closed, so the output is collected first and
  // parsed only after a zero status.
  if (pclose(pipe) != 0) {
    ADD_FAILURE() << out;
    return std::nullopt;
  }
  std::map<std::string, std::set<std::string>> keys;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string id, key;
    words >> id;
    // Indexing creates the entry even when no key follows the id, so a handler that reads nothing
    // still counts towards the number of scanned commands.
    std::set<std::string>& read = keys[id];
    while (words >> key) read.insert(key);
  }
  return keys;
}

// Runs an empty program: a zero status shows that the interpreter starts, not merely that a file
// of that name exists.
bool have_python() { return std::system((python() + " -c '' 2>/dev/null").c_str()) == 0; }

TEST(CommandDefinitions, HandlersReadNoKeyTheirDefinitionLeavesOut) {
  if (!have_python()) GTEST_SKIP() << "python3 not present";
  const auto scanned = scanned_keys(std::string(VARNELL_SOURCE_DIR) + "/libs/engine");
  ASSERT_TRUE(scanned);
  // Together with the lookup of each id below, this catches a command whose handler the scan did
  // not find, which would otherwise go unchecked.
  EXPECT_EQ(scanned->size(), command_catalogue().size());
  for (const auto& [id, read] : *scanned) {
    const CommandSpec* spec = find_command(id);
    ASSERT_NE(spec, nullptr) << id;
    // The check is one-way: a declared key the handler never reads is accepted here, an undeclared
    // key it reads is not.
    const std::set<std::string> declared = declared_keys(*spec);
    for (const std::string& key : read)
      EXPECT_TRUE(declared.contains(key)) << id << " reads `" << key << "`, which its definition leaves out";
  }
}

// The scan follows the parameters into the functions they are handed to,
// including those of another file, and reads key constants of the file.
TEST(CommandDefinitions, ScanFollowsParametersIntoHelpers) {
  if (!have_python()) GTEST_SKIP() << "python3 not present";
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "handler_keys_fixture";
  std::filesystem::create_directories(dir / "cmd");
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the script reads it. Opening it truncates what an earlier run left.
  std::ofstream(dir / "helpers.cpp") << R"(
Outcome<size_t> resolve_sheet_param(const Engine& engine, const nlohmann::json& params) {
  return params_str(params, "range");
}
std::optional<double> far_helper(int n, const nlohmann::json& args) { return args.find("far") != args.end(); }
)";
  // Holds a read inside a comment, which must not count, a key passed as a constant, and a handler
  // written as a lambda whose parameters have other names.
  std::ofstream(dir / "cmd" / "demo.cpp") << R"(
namespace {
constexpr std::string_view kNearKey = "near";
bool near_helper(const nlohmann::json& p) { return params_bool(p, kNearKey).value_or(false); }
CommandResult cmd_demo(Engine& engine, const nlohmann::json& params) {
  // params_str(params, "commented")
  if (params.contains("direct")) return far_helper(1, params);
  auto sheet = resolve_sheet_param(engine, params);
  return near_helper(params);
}
}  // namespace
const CommandDef kDemoRun = {
    .id = "demo.run",
    .label = "Run",
    .doc = R"~({})~",
    .handler = cmd_demo,
};
const CommandDef kDemoStep = {
    .id = "demo.step",
    .label = "Step",
    .doc = R"~({})~",
    .handler = [](Engine& e, const nlohmann::json& q) { return params_u32(q, "steps"); },
};
)";
  const auto scanned = scanned_keys(dir.string());
  ASSERT_TRUE(scanned);
  // For demo.run, direct is read in the handler, far in the other file and near through kNearKey.
  // The call of resolve_sheet_param counts as sheet, and the range in that function's body is not
  // reported.
  const std::map<std::string, std::set<std::string>> expected = {
      {"demo.run", {"direct", "far", "near", "sheet"}},
      {"demo.step", {"steps"}},
  };
  EXPECT_EQ(*scanned, expected);
}

}  // namespace
}  // namespace engine
