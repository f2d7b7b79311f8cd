#pragma once

// Which OpenGL driver the window may use: the system's own (hardware) driver,
// Mesa's software rasteriser (llvmpipe), or either. Decided before the window
// opens from a probe of the system driver; Mesa's LIBGL_ALWAYS_SOFTWARE, when
// the user sets it, overrides the decision.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct BackendSet {
  bool system = false;    // the system GL driver
  bool software = false;  // Mesa's llvmpipe
  friend bool operator==(const BackendSet&, const BackendSet&) = default;
};

inline constexpr BackendSet kSystemOnly{true, false};
inline constexpr BackendSet kSoftwareOnly{false, true};
inline constexpr BackendSet kBothBackends{true, true};

std::string describe_backends(BackendSet set);

enum class DeviceType { Other, IntegratedGpu, DiscreteGpu, VirtualGpu, Cpu };
std::string_view device_type_name(DeviceType type);
// A software rasteriser's renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)") is a CPU adapter.
DeviceType device_type_from_renderer(std::string_view renderer);

struct AdapterProbe {
  std::string name;    // GL_RENDERER
  std::string driver;  // GL_VENDOR and GL_VERSION
  DeviceType type = DeviceType::Other;
  bool limits_ok = false;  // the context offers every limit the renderer needs
};

// The set named by LIBGL_ALWAYS_SOFTWARE: a true value ("1", "true", "yes")
// means software only, a false one ("0", "false", "no") the system driver
// only; none when unset or unrecognised.
std::optional<BackendSet> backend_override_from_environment();

struct BackendChoice {
  BackendSet set;
  bool overridden = false;
};

// Probes the system driver's adapters (never when overridden), logs each and
// the decision, applies it and returns it.
BackendChoice choose_backends(std::optional<BackendSet> override,
                              const std::function<std::vector<AdapterProbe>()>& probe);
// Makes Mesa follow the set: software only sets LIBGL_ALWAYS_SOFTWARE=1, the
// system driver only clears it, both leave the choice to the driver.
void apply_backends(BackendSet set);

// After the renderer failed to start before the application object existed:
// the other single back-end to try once, with the error line logged; none
// when there is no second chance.
std::optional<BackendSet> retry_backends(const BackendChoice& choice, bool app_created,
                                         const std::string& error);

}  // namespace desktop
