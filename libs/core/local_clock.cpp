#include "core/local_clock.h"

#include <time.h>

#include <chrono>

namespace core {
namespace {

constexpr double kSerialOf1970 = 25'569.0;
constexpr double kDayMs = 86'400'000.0;
constexpr double kSerialBefore1970 = 46'302.5;

// The local zone's offset east of UTC at `when`, in seconds; 0 when the
// C library cannot tell.
long utc_offset_seconds(time_t when) {
  tm local{};
  if (!localtime_r(&when, &local)) return 0;
  return local.tm_gmtoff;
}

}  // namespace

double local_wall_clock_ms() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const double utc_ms = double(duration_cast<milliseconds>(now.time_since_epoch()).count());
  return utc_ms + 1000.0 * double(utc_offset_seconds(system_clock::to_time_t(now)));
}

double clock_ms_serial(double clock_ms) {
  if (!(clock_ms >= 0)) return kSerialBefore1970;
  return kSerialOf1970 + clock_ms / kDayMs;
}

double local_clock_serial() { return clock_ms_serial(local_wall_clock_ms()); }

}  // namespace core
