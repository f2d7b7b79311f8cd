/*
 * Checks the two halves of answering a screenshot request: turning pixels into a JSON answer, and
 * holding queued requests until they are due. The encoding tests feed one small image through both
 * output forms, inline base64 and a file path, and decode the PNG again to compare or validate it.
 * The flow test drives the queue with hand-picked clock values, so it needs no real waiting.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "model/base64.h"
#include "painter_gl/png_image.h"
#include "screenshots.h"

namespace tessary {
namespace {

// The one differing pixel sits in the last column of the last row, so a flipped or shifted image
// no longer compares equal.
painter::PixelImage sample_image() {
  painter::PixelImage image = painter::PixelImage::filled(3, 2, painter::PaintColor::from_rgb(8, 8, 8));
  image.at(2, 1) = painter::PaintColor::from_rgb(200, 10, 20);
  return image;
}

TEST(ScreenshotAnswerTest, Base64AnswerDecodesToTheSameImage) {
  nlohmann::json answer = encode_screenshot_answer(sample_image(), std::nullopt);
  ASSERT_TRUE(answer["ok"]) << answer.dump();
  EXPECT_EQ(answer["result"]["width"], 3);
  EXPECT_EQ(answer["result"]["height"], 2);
  auto bytes = model::base64_decode_bytes(answer["result"]["base64"].get<std::string>());
  ASSERT_TRUE(bytes);
  auto image = painter_gl::decode_png(*bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels, sample_image().pixels);
}

TEST(ScreenshotAnswerTest, PathAnswersAndFailures) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and is read only
  // after the call.
  char pattern[] = "/tmp/tessary-shot-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  std::filesystem::path dir = pattern;
  std::string path = (dir / "shot.png").string();
  // The temporary stream closes at the end of this statement, so the answer has to replace an
  // existing file.
  std::ofstream(path) << "older and longer content than nothing";
  nlohmann::json answer = encode_screenshot_answer(sample_image(), path);
  ASSERT_TRUE(answer["ok"]) << answer.dump();
  // Comparing the whole object also proves that no base64 key accompanies a path.
  EXPECT_EQ(answer["result"], nlohmann::json({{"height", 2}, {"path", path}, {"width", 3}}));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_TRUE(painter_gl::decode_png(bytes));

  nlohmann::json missing = encode_screenshot_answer(sample_image(), (dir / "no/such/x.png").string());
  EXPECT_EQ(missing, nlohmann::json({{"ok", false}, {"error", "No such file or directory"}}));

  painter::PixelImage short_image = sample_image();
  // Leaves 5 pixels where 3 by 2 needs 6.
  short_image.pixels.pop_back();
  EXPECT_EQ(encode_screenshot_answer(short_image, std::nullopt)["error"], "bad image");
  std::filesystem::remove_all(dir);
}

TEST(ScreenshotFlowTest, IssuedAfterThreeFramesAndAHundredMilliseconds) {
  ControlChannelState channel;
  channel.screenshot_counter = 41;
  channel.issue.push_back({42, 1100, 0});
  channel.issue.push_back({43, 1100, 0});
  window::Context ctx;
  issue_due_screenshots(channel, ctx, 1000);  // first pass
  issue_due_screenshots(channel, ctx, 1050);  // second
  issue_due_screenshots(channel, ctx, 1099);  // third, but too early
  EXPECT_TRUE(ctx.viewport_commands_for_testing().empty());
  // The due time is inclusive: 1099 issues nothing, 1100 issues both requests in queue order.
  issue_due_screenshots(channel, ctx, 1100);
  ASSERT_EQ(ctx.viewport_commands_for_testing().size(), 2u);
  EXPECT_EQ(std::get<window::ScreenshotCommand>(ctx.viewport_commands_for_testing()[0]).user_data, 42u);
  EXPECT_EQ(std::get<window::ScreenshotCommand>(ctx.viewport_commands_for_testing()[1]).user_data, 43u);
  EXPECT_TRUE(channel.issue.empty());
}

}  // namespace
}  // namespace tessary
