/*
 * Checks the choice between the system's graphics driver and the software one, and the single
 * second attempt after a failure. The adapter probe is passed in as a function, so the tests
 * supply made-up adapters and can see whether it was called. The choice, its retry and an override
 * all meet in LIBGL_ALWAYS_SOFTWARE, which the fixture clears before each test and puts back
 * afterwards.
 */
#include "desktop/graphics_backend.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace desktop {
namespace {

class GraphicsBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE")) saved_ = v;
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
  }
  void TearDown() override {
    if (saved_)
      setenv("LIBGL_ALWAYS_SOFTWARE", saved_->c_str(), 1);
    else
      unsetenv("LIBGL_ALWAYS_SOFTWARE");
  }
  std::optional<std::string> saved_;
};

TEST_F(GraphicsBackendTest, ChoiceFromTheProbe) {
  const AdapterProbe discrete{"Radeon", "AMD 4.6", DeviceType::DiscreteGpu, true};
  const AdapterProbe weak{"Old chip", "Intel 3.0", DeviceType::IntegratedGpu, false};
  const AdapterProbe cpu{"llvmpipe (LLVM 15)", "Mesa 4.5", DeviceType::Cpu, true};
  // One usable hardware adapter is enough for the system driver, wherever it stands in the list. A
  // CPU adapter alone allows both backends, but beside a weak chip, whose last field is false, the
  // answer is software only, as it is for an empty list.
  const std::pair<std::vector<AdapterProbe>, BackendSet> cases[] = {
      {{discrete}, kSystemOnly}, {{weak, cpu}, kSoftwareOnly},   {{cpu}, kBothBackends},
      {{}, kSoftwareOnly},       {{cpu, discrete}, kSystemOnly},
  };
  for (const auto& [adapters, expected] : cases) {
    int probes = 0;
    BackendChoice choice = choose_backends(std::nullopt, [&] {
      ++probes;
      return adapters;
    });
    EXPECT_EQ(choice.set, expected) << describe_backends(expected);
    EXPECT_FALSE(choice.overridden);
    EXPECT_EQ(probes, 1);
  }
}

TEST_F(GraphicsBackendTest, RetryOnTheOtherSingleBackendOnce) {
  BackendChoice system = choose_backends(std::nullopt, [] {
    return std::vector<AdapterProbe>{{"GPU", "x", DeviceType::DiscreteGpu, true}};
  });
  EXPECT_EQ(std::getenv("LIBGL_ALWAYS_SOFTWARE"), nullptr);
  EXPECT_EQ(retry_backends(system, false, "no surface"), kSoftwareOnly);
  // The retry does more than return a set: it exports the variable, so that GL code loaded
  // afterwards picks the software driver.
  EXPECT_STREQ(std::getenv("LIBGL_ALWAYS_SOFTWARE"), "1");
  // With true as the second argument there is no further attempt, whatever was chosen before.
  EXPECT_EQ(retry_backends(system, true, "late failure"), std::nullopt);

  BackendChoice none = choose_backends(std::nullopt, [] { return std::vector<AdapterProbe>{}; });
  EXPECT_EQ(retry_backends(none, false, "no device"), kSystemOnly);
  // Going the other way has to remove the "1" left by the first retry, or the system attempt would
  // still run in software.
  EXPECT_EQ(std::getenv("LIBGL_ALWAYS_SOFTWARE"), nullptr);

  BackendChoice both = choose_backends(std::nullopt, [] {
    return std::vector<AdapterProbe>{{"llvmpipe", "x", DeviceType::Cpu, true}};
  });
  // Both backends were already allowed in the first attempt, so there is no other one left to try.
  EXPECT_EQ(retry_backends(both, false, "x"), std::nullopt);
}

TEST_F(GraphicsBackendTest, OverrideSkipsTheProbeAndTheRetry) {
  const std::pair<const char*, std::optional<BackendSet>> values[] = {{"1", kSoftwareOnly},
                                                                      {"true", kSoftwareOnly},
                                                                      {"0", kSystemOnly},
                                                                      {"FALSE", kSystemOnly},
                                                                      {"maybe", std::nullopt}};
  for (const auto& [value, expected] : values) {
    setenv("LIBGL_ALWAYS_SOFTWARE", value, 1);
    EXPECT_EQ(backend_override_from_environment(), expected) << value;
  }
  // The loop above ends with "maybe" in the variable, which is no override, so it must be set anew
  // here.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  bool probed = false;
  BackendChoice choice = choose_backends(backend_override_from_environment(), [&] {
    probed = true;
    return std::vector<AdapterProbe>{};
  });
  EXPECT_FALSE(probed);
  EXPECT_TRUE(choice.overridden);
  EXPECT_EQ(retry_backends(choice, false, "x"), std::nullopt);
}

TEST(DeviceTypeTest, SoftwareRenderersAreCpuAdapters) {
  EXPECT_EQ(device_type_from_renderer("llvmpipe (LLVM 15.0.6, 256 bits)"), DeviceType::Cpu);
  // "Mesa" in the name does not make a renderer a software one; hardware drivers carry it too.
  EXPECT_EQ(device_type_from_renderer("Mesa Intel(R) UHD Graphics 620"), DeviceType::Other);
  EXPECT_EQ(device_type_from_renderer("virgl (Mesa)"), DeviceType::VirtualGpu);
}

}  // namespace
}  // namespace desktop
