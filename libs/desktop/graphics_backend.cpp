/*
 * Decides between the system GL driver and Mesa's llvmpipe, and carries the decision out through
 * one environment variable of this process. An override or a probe feeds choose_backends, which
 * logs, applies and returns the set; if the renderer then fails to start, retry_backends may
 * switch to the opposite single back-end. Mesa reads the variable when GL is initialised, so the
 * choice has to be applied before that.
 */
#include "desktop/graphics_backend.h"

#include <fmt/format.h>

#include <cstdlib>

#include "platform/log.h"

namespace desktop {
namespace {

constexpr std::string_view kTarget = "tessary::graphics";

// Changes ASCII letters only, so the result doesn't depend on the locale.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::string describe_backends(BackendSet set) {
  if (set.system && set.software) return "{system GL, llvmpipe}";
  if (set.system) return "{system GL}";
  if (set.software) return "{llvmpipe}";
  return "{}";
}

std::string_view device_type_name(DeviceType type) {
  switch (type) {
    case DeviceType::IntegratedGpu:
      return "integrated GPU";
    case DeviceType::DiscreteGpu:
      return "discrete GPU";
    case DeviceType::VirtualGpu:
      return "virtual GPU";
    case DeviceType::Cpu:
      return "CPU";
    case DeviceType::Other:
      break;
  }
  return "other";
}

// Works by substring, so "SVGA3D; build: RELEASE" gives VirtualGpu. A name that matches nothing
// becomes Other, which choose_backends counts as a GPU.
DeviceType device_type_from_renderer(std::string_view renderer) {
  std::string text = lower(renderer);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
    if (text.find(soft) != std::string::npos) return DeviceType::Cpu;
  for (const char* virt : {"virgl", "vmware", "svga3d", "virtio"})
    if (text.find(virt) != std::string::npos) return DeviceType::VirtualGpu;
  return DeviceType::Other;
}

std::optional<BackendSet> backend_override_from_environment() {
  const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (value == nullptr) return std::nullopt;
  std::string text = lower(value);
  if (text == "1" || text == "true" || text == "yes" || text == "y") return kSoftwareOnly;
  if (text == "0" || text == "false" || text == "no" || text == "n") return kSystemOnly;
  // An empty value or one such as "on" is no override, so the probe decides.
  return std::nullopt;
}

void apply_backends(BackendSet set) {
  if (set == kSoftwareOnly) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  } else if (set == kSystemOnly) {
    ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
  }
}

// An override skips the probe altogether. An empty probe function counts as finding no adapters.
BackendChoice choose_backends(std::optional<BackendSet> override,
                              const std::function<std::vector<AdapterProbe>()>& probe) {
  BackendChoice choice;
  if (override) {
    choice = {*override, true};
    platform::log_record(kTarget, platform::LogLevel::info,
                         "graphics: LIBGL_ALWAYS_SOFTWARE from the environment is in force; backends {}",
                         describe_backends(*override));
    apply_backends(choice.set);
    return choice;
  }
  std::vector<AdapterProbe> adapters = probe ? probe() : std::vector<AdapterProbe>{};
  bool usable_gpu = false, any_gpu = false;
  std::string list;
  for (const AdapterProbe& a : adapters) {
    platform::log_record(kTarget, platform::LogLevel::info,
                         "graphics: GL adapter {} ({}, driver {}), limits ok: {}", a.name,
                         device_type_name(a.type), a.driver, a.limits_ok);
    bool gpu = a.type != DeviceType::Cpu;
    any_gpu |= gpu;
    usable_gpu |= gpu && a.limits_ok;
    if (!list.empty()) list += ", ";
    list += fmt::format("{} ({}, limits ok: {})", a.name, device_type_name(a.type), a.limits_ok);
  }
  // One GPU with sufficient limits settles it. No adapter at all, or a GPU that falls short, leads
  // to software only. If the adapters are all CPU ones, the system driver is itself a software
  // rasteriser, and both are allowed whatever their limits.
  if (usable_gpu) {
    choice.set = kSystemOnly;
  } else if (adapters.empty() || any_gpu) {
    choice.set = kSoftwareOnly;
  } else {
    choice.set = kBothBackends;
  }
  platform::log_record(kTarget, platform::LogLevel::info, "graphics: {} GL adapter(s) [{}], backends {}",
                       adapters.size(), list, describe_backends(choice.set));
  apply_backends(choice.set);
  return choice;
}

// The choice itself is not updated, so a second call with it would name the same set again; the
// caller has to stop after one retry.
std::optional<BackendSet> retry_backends(const BackendChoice& choice, bool app_created,
                                         const std::string& error) {
  if (app_created || choice.overridden) return std::nullopt;
  std::optional<BackendSet> other;
  if (choice.set == kSystemOnly) other = kSoftwareOnly;
  if (choice.set == kSoftwareOnly) other = kSystemOnly;
  // Both back-ends together have no opposite, so that choice ends here.
  if (!other) return std::nullopt;
  platform::log_record("tessary", platform::LogLevel::error,
                       "graphics: the renderer didn't start on {} ({}); trying {}",
                       describe_backends(choice.set), error, describe_backends(*other));
  apply_backends(*other);
  return other;
}

}  // namespace desktop
