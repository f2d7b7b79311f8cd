#pragma once

// What the tests that run the real program share: one private X display for
// each test suite, a private home folder for each test, and reading a
// screenshot back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "desktop_process.h"
#include "painter/pixel_image.h"
#include "painter_gl/png_image.h"

namespace tessary::testing {

// A suite's tests skip when Xvfb is not installed.
class DisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = new std::optional<XvfbDisplay>(XvfbDisplay::start()); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }
  void SetUp() override {
    if (!display_->has_value()) GTEST_SKIP() << "Xvfb is not installed";
  }
  const std::string& display() const { return (*display_)->display(); }

  DesktopHome home_;

 private:
  static inline std::optional<XvfbDisplay>* display_ = nullptr;
};

// Runs an engine command through the control channel; a refusal fails the
// test, naming the command. The command's result.
inline nlohmann::json run_command(DesktopProcess& app, const std::string& id, const nlohmann::json& params) {
  nlohmann::json answer = app.call("command", {{"command", id}, {"params", params}});
  EXPECT_TRUE(answer.value("ok", false)) << id << ": " << answer.dump();
  return answer["result"];
}

// A suite whose tests each run the program once, reached as `app_`; it is
// told to quit at the end of the test and must end cleanly.
class ProgramTest : public DisplayTest {
 public:
  void TearDown() override {
    if (!app_) return;
    app_->call("app.quit", {{"force", true}});
    EXPECT_EQ(app_->wait_exit(), 0) << app_->stderr_text();
  }
  nlohmann::json call(const std::string& method, const nlohmann::json& params = nlohmann::json::object()) {
    return app_->call(method, params);
  }
  nlohmann::json run(const std::string& id, const nlohmann::json& params) {
    return run_command(*app_, id, params);
  }
  nlohmann::json inspect() { return call("ui.inspect")["result"]; }
  // Polls the window until `done` holds for its inspection.
  nlohmann::json inspect_until(const std::function<bool(const nlohmann::json&)>& done) {
    return result_until(*app_, "ui.inspect", nlohmann::json::object(), done);
  }

 protected:
  std::optional<DesktopProcess> app_;
};

inline std::optional<painter::PixelImage> read_png(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto image = painter_gl::decode_png(bytes);
  if (!image) return std::nullopt;
  return std::move(*image);
}

}  // namespace tessary::testing
