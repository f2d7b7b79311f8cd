/*
 * Checks when a failed window start is tried again on the other driver, and what that leaves in
 * the environment. Each table row scripts the outcomes of a fake framework, passes it to
 * `run_with_renderer_retry`, then compares the number of runs, whether an error came back, and
 * `LIBGL_ALWAYS_SOFTWARE`.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/log.h"
#include "renderer_retry.h"

namespace tessary {
namespace {

using desktop::BackendChoice;

// A window framework whose runs give the listed outcomes in turn.
struct FakeRenderer {
  std::vector<std::optional<window::RunError>> outcomes;
  int runs = 0;
  // An empty outcome is a successful run. `at` throws when more runs are made than the row lists,
  // so an extra retry cannot go unnoticed.
  std::optional<window::RunError> run() { return outcomes.at(size_t(runs++)); }
};

TEST(RendererRetryTest, OneRetryOnTheOtherDriverOnlyWhenItCanHelp) {
  const window::RunError no_surface{true, "no drawing surface"};
  const window::RunError other{false, "the app was already created"};
  struct Case {
    const char* name;
    BackendChoice choice;
    bool app_created;
    std::vector<std::optional<window::RunError>> outcomes;
    int runs;
    bool fails;
    const char* software_after;  // LIBGL_ALWAYS_SOFTWARE after the runs; null: unset
  };
  // In the first row run 1 returns `no_surface` and run 2 nothing: two runs, no error, the
  // variable left at "1".
  const Case cases[] = {
      {"system fails, software works",
       {desktop::kSystemOnly, false},
       false,
       {no_surface, std::nullopt},
       2,
       false,
       "1"},
      {"software fails, system fails too",
       {desktop::kSoftwareOnly, false},
       false,
       {no_surface, no_surface},
       2,
       true,
       nullptr},
      {"first run works", {desktop::kSystemOnly, false}, false, {std::nullopt}, 1, false, nullptr},
      {"forced by the user", {desktop::kSoftwareOnly, true}, false, {no_surface}, 1, true, nullptr},
      {"both drivers allowed", {desktop::kBothBackends, false}, false, {no_surface}, 1, true, nullptr},
      {"state already taken", {desktop::kSystemOnly, false}, true, {no_surface}, 1, true, nullptr},
      {"not a renderer error", {desktop::kSystemOnly, false}, false, {other}, 1, true, nullptr},
  };
  // The variable belongs to the whole process, so each row clears what the one before left.
  for (const Case& c : cases) {
    ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
    FakeRenderer fake{c.outcomes};
    auto result = run_with_renderer_retry(
        c.choice, [&] { return fake.run(); }, [&] { return c.app_created; });
    EXPECT_EQ(fake.runs, c.runs) << c.name;
    EXPECT_EQ(result.has_value(), c.fails) << c.name;
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // A null pointer cannot become a `std::string`, so both sides turn it into "unset".
    EXPECT_EQ(software ? std::string(software) : std::string("unset"),
              c.software_after ? std::string(c.software_after) : std::string("unset"))
        << c.name;
  }
  ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
}

}  // namespace
}  // namespace tessary
