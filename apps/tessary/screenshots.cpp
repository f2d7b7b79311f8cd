/*
 * Takes window screenshots for control clients across several frames. register_screenshot files a
 * request under one id in two lists: `issue`, which waits to send the capture command, and
 * `pending`, which holds the reply until the image or the deadline comes. issue_due_screenshots
 * sends the command, and complete_screenshots matches the returning event to its reply by that id,
 * then answers whatever has run out of time.
 */
#include "screenshots.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <limits>

#include "model/base64.h"
#include "painter_gl/png_image.h"

namespace tessary {
namespace {

constexpr double kIssueDelayMs = 100;
constexpr double kDeadlineMs = 8000;
constexpr uint32_t kFramesBeforeIssue = 3;

nlohmann::json failure(std::string text) { return {{"ok", false}, {"error", std::move(text)}}; }

// Replaces the file whole; the system's text on failure.
std::optional<std::string> write_png_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::string(std::strerror(errno));
  size_t done = 0;
  // write may take fewer bytes than offered, so the loop goes on from where it stopped.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Read before close, which may overwrite errno.
      std::string error = std::strerror(errno);
      ::close(fd);
      return error;
    }
    done += size_t(n);
  }
  if (::close(fd) != 0) return std::string(std::strerror(errno));
  return std::nullopt;
}

}  // namespace

void register_screenshot(ControlChannelState& channel, control::ControlReply reply,
                         std::optional<std::string> path, double now_ms) {
  uint64_t id = ++channel.screenshot_counter;
  // A request made at 1000 ms may be issued from 1100 ms on and expires at 9000 ms.
  channel.issue.push_back({id, now_ms + kIssueDelayMs, 0});
  channel.pending.push_back({std::move(reply), std::move(path), id, now_ms + kDeadlineMs});
}

void issue_due_screenshots(ControlChannelState& channel, window::Context& ctx, double now_ms) {
  for (auto it = channel.issue.begin(); it != channel.issue.end();) {
    ++it->frames;
    // Both must hold, so neither a few quick frames nor a long pause is enough alone.
    if (it->frames >= kFramesBeforeIssue && now_ms >= it->due_ms) {
      ctx.send_viewport_command(window::ScreenshotCommand{it->id});
      it = channel.issue.erase(it);
    } else {
      ++it;
    }
  }
  // Keeps frames coming in an idle window; the frame count and the deadline are looked at only
  // when these functions are called.
  if (!channel.issue.empty() || !channel.pending.empty())
    ctx.request_repaint_after(std::chrono::milliseconds(16));
}

void complete_screenshots(ControlChannelState& channel, const window::RawInput& input, double now_ms) {
  if (channel.pending.empty()) return;
  for (const window::InputEvent& event : input.events) {
    const auto* shot = std::get_if<window::ScreenshotEvent>(&event);
    if (!shot) continue;
    for (auto it = channel.pending.begin(); it != channel.pending.end(); ++it) {
      if (it->id != shot->user_data) continue;
      it->reply.send(encode_screenshot_answer(*shot->image, it->path));
      // The erase invalidates `it`, so the loop is left at once.
      channel.pending.erase(it);
      break;
    }
  }
  // Runs after the events, so an image arriving in the same call as its deadline is still
  // delivered.
  for (auto it = channel.pending.begin(); it != channel.pending.end();) {
    if (it->deadline_ms <= now_ms) {
      it->reply.send(
          failure("no frame was presented before the screenshot timeout; make the window visible, use "
                  "`ui.focus`, then "
                  "retry `ui.screenshot`"));
      it = channel.pending.erase(it);
    } else {
      ++it;
    }
  }
}

nlohmann::json encode_screenshot_answer(const painter::PixelImage& image,
                                        const std::optional<std::string>& path) {
  size_t width = image.width(), height = image.height();
  // Dividing instead of multiplying keeps the check itself from overflowing; the zero test guards
  // the division.
  if (width != 0 && height > std::numeric_limits<size_t>::max() / 4 / width) return failure("bad image");
  if (image.pixels.size() < width * height) return failure("bad image");
  auto png = painter_gl::encode_png(image, painter_gl::PngSpeed::Fast);
  if (!png) return failure(png.error());
  nlohmann::json result;
  if (path) {
    if (auto error = write_png_file(*path, *png)) return failure(*error);
    result = {{"path", *path}, {"width", width}, {"height", height}};
  } else {
    result = {{"base64", model::base64_encode_bytes(*png)}, {"width", width}, {"height", height}};
  }
  return {{"ok", true}, {"result", std::move(result)}};
}

}  // namespace tessary
