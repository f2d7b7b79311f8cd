/*
 * Checks how control requests become window input. Key names and modifiers are parsed first, then
 * clicks and drags are queued as batches of events on a ControlChannelState, and
 * inject_control_events hands one batch to each frame's input. The tests read the queue directly,
 * so they also fix the order of the batches and the limits on counts, steps and queue length.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "synthetic_input.h"

namespace tessary {
namespace {

using window::PointerButtonEvent;
using window::PointerMovedEvent;

TEST(SyntheticInputTest, KeyNamesAndAliases) {
  // Names match in any letter case, and aliases give the canonical name. A chord such as "Ctrl+S"
  // is no key name, so modifiers have to come separately.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"Enter", "Enter"},       {"return", "Enter"},      {"Return", "Enter"},      {"ENTER", "Enter"},
      {"esc", "Escape"},        {"PageDown", "PageDown"}, {"pagedown", "PageDown"}, {"f9", "F9"},
      {"F12", "F12"},           {"del", "Delete"},        {"up", "ArrowUp"},        {"x", "X"},
      {"Ctrl+S", std::nullopt}, {"", std::nullopt},       {"f13x", std::nullopt},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(parse_key_name(name), key) << name;
}

TEST(SyntheticInputTest, ModifiersMapCtrlAndCmdToCommand) {
  using nlohmann::json;
  // "ctrl" sets both flags, while "cmd" below sets command alone.
  window::Modifiers ctrl = param_modifiers(json{{"ctrl", true}});
  EXPECT_TRUE(ctrl.ctrl && ctrl.command);
  window::Modifiers cmd = param_modifiers(json{{"cmd", true}, {"ctrl", false}});
  EXPECT_FALSE(cmd.ctrl);
  EXPECT_TRUE(cmd.command);
  // Only a JSON true holds a modifier: the string "yes" is ignored without spoiling "alt", and
  // parameters that are not an object give none.
  window::Modifiers text = param_modifiers(json{{"shift", "yes"}, {"alt", true}});
  EXPECT_FALSE(text.shift);
  EXPECT_TRUE(text.alt);
  EXPECT_FALSE(text.mac_cmd);
  EXPECT_EQ(param_modifiers(json::array()), window::Modifiers{});
}

TEST(SyntheticInputTest, ClickIsAMoveThenThePressesInOneBatch) {
  ControlChannelState channel;
  ASSERT_TRUE(queue_click(channel, 5, 6, false, 2, {}));
  ASSERT_EQ(channel.injected.size(), 2u);
  EXPECT_EQ(std::get<PointerMovedEvent>(channel.injected[0].at(0)), (PointerMovedEvent{5, 6}));
  // Two clicks make press, release, press, release, so even positions are presses.
  ASSERT_EQ(channel.injected[1].size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const auto& press = std::get<PointerButtonEvent>(channel.injected[1][i]);
    EXPECT_EQ(press.pressed, i % 2 == 0);
    EXPECT_EQ(press.button, window::PointerButton::Primary);
  }
  // Count 0 clicks once; a huge count is held to ten clicks.
  ControlChannelState other;
  ASSERT_TRUE(queue_click(other, 0, 0, true, 0, {}));
  ASSERT_TRUE(queue_click(other, 0, 0, true, 1000000000, {}));
  // Each queue_click adds a move batch and a button batch, so the two calls' buttons sit at 1 and
  // 3.
  EXPECT_EQ(other.injected[1].size(), 2u);
  EXPECT_EQ(other.injected[3].size(), 2 * kMaxClickCount);
  EXPECT_EQ(std::get<PointerButtonEvent>(other.injected[1][0]).button, window::PointerButton::Secondary);
}

TEST(SyntheticInputTest, DragStepsLandOnTheTarget) {
  ControlChannelState channel;
  ASSERT_TRUE(queue_drag(channel, 0, 0, 30, 60, 3, {}));
  // Two batches come before the steps, then three steps and the release. Step i of 3 lies at i/3
  // of the way from (0,0) to (30,60), so the first is (10,20) and the last is exactly the target.
  ASSERT_EQ(channel.injected.size(), 6u);
  EXPECT_EQ(std::get<PointerMovedEvent>(channel.injected[2][0]), (PointerMovedEvent{10, 20}));
  EXPECT_EQ(std::get<PointerMovedEvent>(channel.injected[3][0]), (PointerMovedEvent{20, 40}));
  EXPECT_EQ(std::get<PointerMovedEvent>(channel.injected[4][0]), (PointerMovedEvent{30, 60}));
  const auto& release = std::get<PointerButtonEvent>(channel.injected[5][0]);
  EXPECT_FALSE(release.pressed);
  EXPECT_EQ(release.x, 30);

  ControlChannelState zero;
  ASSERT_TRUE(queue_drag(zero, 1, 1, 7, 9, 0, {}));
  // Zero steps count as one, which goes straight to the target: 2 + 1 + 1 batches.
  ASSERT_EQ(zero.injected.size(), 4u);
  EXPECT_EQ(std::get<PointerMovedEvent>(zero.injected[2][0]), (PointerMovedEvent{7, 9}));

  ControlChannelState huge;
  ASSERT_TRUE(queue_drag(huge, 0, 0, 1, 1, uint64_t(1) << 40, {}));
  // The step count is capped before queueing, so 2^40 steps still fit in an empty queue.
  EXPECT_EQ(huge.injected.size(), kMaxDragSteps + 3);
}

TEST(SyntheticInputTest, QueueIsBoundedAndFeedsOneBatchPerFrame) {
  ControlChannelState channel;
  for (size_t i = 0; i < kMaxQueuedBatches; ++i)
    ASSERT_TRUE(queue_batch(channel, single_event_batch(window::TextEvent{"x"})));
  EXPECT_FALSE(queue_batch(channel, single_event_batch(window::TextEvent{"y"})));
  // A click refused by a full queue leaves nothing behind, as the unchanged size shows.
  EXPECT_FALSE(queue_click(channel, 0, 0, false, 1, {}));
  EXPECT_EQ(channel.injected.size(), kMaxQueuedBatches);

  window::RawInput input;
  input.events.push_back(window::FocusEvent{true});
  inject_control_events(channel, input);
  // The batch is appended after the frame's real events, and the oldest one goes first.
  ASSERT_EQ(input.events.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<window::FocusEvent>(input.events[0]));
  EXPECT_EQ(std::get<window::TextEvent>(input.events[1]).text, "x");
  EXPECT_EQ(channel.injected.size(), kMaxQueuedBatches - 1);
}

}  // namespace
}  // namespace tessary
