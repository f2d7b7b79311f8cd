/*
 * Sends the print settings and region commands by name to a GuiState and checks both the JSON
 * answer and the stored state. A one-shot channel plays the part of printer discovery: starting it
 * hands over the receiver, the test sends or drops the other end, and a poll must follow before
 * the result shows in state.print. Print jobs take the same send-then-poll path. The region test
 * changes the number locale of the whole process and leaves it on en-US.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/number_locale.h"
#include "engine/engine.h"
#include "ui/clipboard.h"
#include "ui/command_routing.h"
#include "ui/print_settings.h"

namespace ui {
namespace {

using Json = nlohmann::json;
using Printers = std::vector<desktop::PrinterEntry>;

// A discovery whose answer the test sends, or drops unsent.
struct FakeDiscovery {
  // Empty until the callback has run, so a discovery must be started before a test can send
  // through it.
  std::optional<desktop::OneShotSender<Printers>> sender;
  int started = 0;
  PrinterDiscovery callback() {
    // The lambda keeps a pointer to this object, which must therefore stay in place and outlive
    // its use by the state; the tests declare it before the GuiState.
    return [this] {
      auto [s, r] = desktop::make_one_shot<Printers>();
      sender.emplace(std::move(s));
      ++started;
      // A structured binding is not moved implicitly on return, so the move has to be written out.
      return std::move(r);
    };
  }
};

// Returns a state whose first discovery has already been answered and polled, so its printer list
// is filled. The start is checked with EXPECT because ASSERT cannot be used in a function that
// returns a value.
GuiState shell_with_printers(FakeDiscovery& discovery, Printers printers) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  state.host.printer_discovery = discovery.callback();
  EXPECT_TRUE(start_printer_discovery(state.print, state.host.printer_discovery));
  discovery.sender->send(std::move(printers));
  poll_printer_discovery(state.print);
  return state;
}

TEST(PrintSettings, ValidationTable) {
  struct Case {
    Json params;
    std::string error;  // empty: accepted
  };
  const std::string copies = "copies must be an integer from 1 to 999";
  const std::string duplex = "duplex must be printerDefault, off, longEdge or shortEdge";
  // The rows share one state, so accepted values pile up and the answer after the loop depends on
  // them. 2.0 is refused although it is whole, because JSON holds it as a float. In the "Nowhere"
  // row copies 5 is valid by itself, yet the stored 999 must survive: one bad value rejects the
  // whole request.
  const Case cases[] = {
      {Json::array(), "print settings must be an object"},
      {Json("copies"), "print settings must be an object"},
      {{{"Copies", 2}}, "unknown print setting; use printer, copies, duplex, grayscale or refresh"},
      {{{"copies", 0}}, copies},
      {{{"copies", 1000}}, copies},
      {{{"copies", 2.0}}, copies},
      {{{"copies", "2"}}, copies},
      {{{"copies", -3}}, copies},
      {{{"copies", 999}}, ""},
      {{{"duplex", "LongEdge"}}, duplex},
      {{{"duplex", 1}}, duplex},
      {{{"duplex", "shortEdge"}}, ""},
      {{{"grayscale", 1}}, "grayscale must be a boolean"},
      {{{"grayscale", true}}, ""},
      {{{"refresh", "yes"}}, "refresh must be a boolean"},
      {{{"refresh", false}}, ""},
      {{{"printer", "Nowhere"}, {"copies", 5}}, "printer must be a name from the discovered list"},
      {{{"printer", 7}}, "printer must be a name from the discovered list"},
      {{{"printer", "Lab"}}, ""},
  };
  FakeDiscovery discovery;
  GuiState state = shell_with_printers(discovery, {{"Office", true}, {"Lab", false}});
  for (const Case& c : cases) {
    // Taken before the command runs, since the command edits the state in place and a refusal must
    // leave these four values as they were.
    struct {
      std::string printer;
      uint32_t copies;
      uint8_t duplex;
      bool grayscale;
    } const before{state.print.printer, state.print.copies, state.print.duplex, state.print.grayscale};
    CommandOutcome result = execute_gui_command(state, "ui.printSettings", c.params);
    if (c.error.empty()) {
      EXPECT_TRUE(result) << c.params << " " << result.error();
      continue;
    }
    // ASSERT ends the test here, so error() is not read from an outcome that succeeded.
    ASSERT_FALSE(result) << c.params;
    EXPECT_EQ(result.error(), c.error) << c.params;
    // A refused change changes nothing.
    EXPECT_EQ(state.print.copies, before.copies) << c.params;
    EXPECT_EQ(state.print.printer, before.printer) << c.params;
    EXPECT_EQ(state.print.duplex, before.duplex) << c.params;
    EXPECT_EQ(state.print.grayscale, before.grayscale) << c.params;
  }
  // A null duplex is accepted and puts the setting back to printerDefault, from the shortEdge
  // stored by an earlier row. The 999 copies, grayscale and "Lab" also come from the rows above.
  Json answer = *execute_gui_command(state, "ui.printSettings", {{"duplex", nullptr}});
  // Comparing parsed JSON ignores spacing and key order, but a missing or additional key fails the
  // test.
  EXPECT_EQ(answer, Json::parse(R"({"busy":false,"copies":999,"detail":"","discovering":false,
    "duplex":"printerDefault","grayscale":true,"printer":"Lab",
    "printers":[{"default":true,"name":"Office"},{"default":false,"name":"Lab"}],
    "ready":true,"status":"idle"})"));
}

TEST(PrintSettings, DiscoveryChoosesKeptThenDefaultThenFirst) {
  struct Case {
    std::string chosen_before;
    Printers found;
    std::string chosen_after;
    std::string status;
  };
  // In the second row "A" is kept although "B" is the default. In the third "Gone" is not found
  // and no printer is the default, so the first one, "A", is taken. An empty list clears the
  // choice instead of keeping the old name.
  const Case cases[] = {
      {"", {{"A", false}, {"B", true}}, "B", "idle"},
      {"A", {{"A", false}, {"B", true}}, "A", "idle"},
      {"Gone", {{"A", false}, {"C", false}}, "A", "idle"},
      {"A", {}, "", "noPrinters"},
  };
  for (const Case& c : cases) {
    FakeDiscovery discovery;
    GuiState state = new_ui_state(engine::engine_new(), {});
    state.host.printer_discovery = discovery.callback();
    // Written straight into the state because the command accepts a name only if it is in the
    // discovered list, which is still empty here.
    state.print.printer = c.chosen_before;
    Json started = *execute_gui_command(state, "ui.printSettings", {{"refresh", true}});
    EXPECT_EQ(started["status"], "findingPrinters");
    EXPECT_EQ(started["discovering"], true);
    EXPECT_EQ(started["ready"], false);
    // A second refresh while the first runs is refused and changes nothing.
    CommandOutcome again = execute_gui_command(state, "ui.printSettings", {{"refresh", true}, {"copies", 2}});
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "printer discovery or submission is already active");
    // Still the initial 1: the valid copies value was dropped together with the refused refresh.
    EXPECT_EQ(state.print.copies, 1u);
    discovery.sender->send(c.found);
    poll_printer_discovery(state.print);
    // An empty object changes no setting and returns the current state, which makes it the way to
    // inspect the result of a poll.
    Json after = *execute_gui_command(state, "ui.printSettings", Json::object());
    EXPECT_EQ(after["printer"], c.chosen_after) << c.chosen_before;
    EXPECT_EQ(after["status"], c.status);
    EXPECT_EQ(after["ready"], !c.chosen_after.empty());
    // Shows that the refused refresh never reached the callback, which would have counted a second
    // start.
    EXPECT_EQ(discovery.started, 1);
  }
}

TEST(PrintSettings, DiscoveryThatDiesClearsTheListAndMissingDiscoveryIsReported) {
  FakeDiscovery discovery;
  GuiState state = shell_with_printers(discovery, {{"Office", true}});
  // The list already holds "Office" at this point, so the empty array checked below proves that a
  // failed refresh discards old results.
  ASSERT_TRUE(execute_gui_command(state, "ui.printSettings", {{"refresh", true}}));
  discovery.sender.reset();  // the worker ended without an answer
  poll_printer_discovery(state.print);
  Json after = *execute_gui_command(state, "ui.printSettings", Json::object());
  EXPECT_EQ(after["status"], "discoveryFailed");
  EXPECT_EQ(after["printers"], Json::array());
  EXPECT_EQ(after["ready"], false);

  // No discovery callback is set on this state, so a refresh has nothing to start and the copies
  // value sent with it is refused too.
  GuiState bare = new_ui_state(engine::engine_new(), {});
  CommandOutcome refused = execute_gui_command(bare, "ui.printSettings", {{"refresh", true}, {"copies", 4}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "native printer discovery is unavailable here");
  EXPECT_EQ(bare.print.copies, 1u);
}

TEST(PrintSettings, APendingJobBlocksChangesButNotInspection) {
  FakeDiscovery discovery;
  GuiState state = shell_with_printers(discovery, {{"Office", true}});
  auto [job_sender, job_receiver] = desktop::make_one_shot<desktop::PrintOutcome>();
  // The receiver and the status are set by hand to put the state in the middle of a submission
  // without printing anything.
  state.print.submission.emplace(std::move(job_receiver));
  state.print.status = {PrintStatus::Kind::Submitting, ""};
  Json inspected = *execute_gui_command(state, "ui.printSettings", Json::object());
  EXPECT_EQ(inspected["busy"], true);
  EXPECT_EQ(inspected["status"], "submitting");
  // Not ready even though "Office" is chosen, because the job is still pending.
  EXPECT_EQ(inspected["ready"], false);
  const std::pair<Json, std::string> refused[] = {
      {{{"copies", 3}}, "wait for the active print submission before changing settings"},
      // The key check comes before the wait.
      {{{"Copies", 3}}, "unknown print setting; use printer, copies, duplex, grayscale or refresh"},
  };
  for (const auto& [params, error] : refused) {
    CommandOutcome result = execute_gui_command(state, "ui.printSettings", params);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), error);
  }
  EXPECT_EQ(state.print.copies, 1u);
  // A receipt of spaces is reported as it came.
  job_sender.send({true, "   "});
  // The sent outcome reaches the status only through this poll, which also ends the busy state.
  poll_print_status(state);
  Json done = *execute_gui_command(state, "ui.printSettings", Json::object());
  EXPECT_EQ(done["status"], "submitted");
  EXPECT_EQ(done["detail"], "   ");
  EXPECT_EQ(done["busy"], false);
}

TEST(RegionCommand, StoresInstallsAndAnswers) {
  struct Case {
    Json params;
    std::string error;  // empty: accepted
    std::string region;
    bool system_separators;
  };
  // Each row starts from what the rows before it left. "VI_vn" is stored as "vi-VN", so case and
  // underscore do not matter. Setting a decimal separator turns the system separators off, and the
  // two refused rows after it keep that false; the "SYSTEM" row turns them on again.
  const Case cases[] = {
      {Json::object(), "", "en-US", true},
      {{{"region", "VI_vn"}}, "", "vi-VN", true},
      {{{"decimal", ","}}, "", "vi-VN", false},
      {{{"decimal", "12"}}, "`decimal` must be one character that is not a digit", "vi-VN", false},
      {{{"thousands", "5"}}, "`thousands` must be one character that is not a digit", "vi-VN", false},
      {{{"region", "SYSTEM"}, {"useSystemSeparators", true}}, "", "system", true},
      {{{"region", "Mars"}}, "unknown region \"Mars\"", "system", true},
  };
  GuiState state = new_ui_state(engine::engine_new(), {});
  // Fixes the starting settings, which the first row reads back as en-US with system separators.
  state.ui.number_format = numfmt::default_number_settings();
  for (const Case& c : cases) {
    CommandOutcome result = execute_gui_command(state, "app.region.set", c.params);
    if (c.error.empty()) {
      ASSERT_TRUE(result) << c.params << " " << result.error();
      EXPECT_EQ((*result)["region"], c.region);
      EXPECT_EQ((*result)["useSystemSeparators"], c.system_separators);
      // Holds for the empty object as well: a successful call marks the format as chosen even when
      // it names no setting.
      EXPECT_TRUE(state.ui.number_format.chosen);
    } else {
      ASSERT_FALSE(result) << c.params;
      // Compares just the beginning, so the message may carry on after the expected text.
      EXPECT_EQ(result.error().substr(0, c.error.size()), c.error);
    }
    EXPECT_EQ(state.ui.number_format.region, c.region) << c.params;
    EXPECT_EQ(state.ui.number_format.use_system_separators, c.system_separators) << c.params;
  }
  // Installed at once: the process formats with the new separators.
  Json de = *execute_gui_command(state, "app.region.set", {{"region", "de-DE"}});
  EXPECT_EQ(de["decimal"], ",");
  // The list separator differs from the decimal comma here; en-US, with a decimal point, answers
  // with a comma below.
  EXPECT_EQ(de["list"], ";");
  EXPECT_EQ(de["locale"], "de-DE");
  EXPECT_EQ(core::current_locale().decimal_separator, U',');
  Json us = *execute_gui_command(state, "app.region.set", {{"region", "en-US"}});
  EXPECT_EQ(us["list"], ",");
  EXPECT_EQ(core::current_locale().decimal_separator, U'.');
}

}  // namespace
}  // namespace ui
