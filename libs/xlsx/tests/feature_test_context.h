#pragma once

// An import context over a small in-memory package, for tests of the
// element readers that a worksheet's parts lead to (tables, comments) or
// that use the context's lists (differential formats, extension ids).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "package/package.h"
#include "xlsx/import_context.h"
#include "xlsx/save_package.h"

namespace xlsx_test {

using PartList = std::vector<std::pair<std::string, std::string>>;

class FeatureContext {
 public:
  explicit FeatureContext(PartList parts = {}, package::PackageLimits limits = {})
      : parts_(std::move(parts)), limits_(limits) {
    reset();
  }

  // A fresh context over the same package.
  void reset() {
    xlsx::PackageWriter writer;
    // A package needs at least one part.
    xlsx::add_part(writer, "docProps/app.xml", std::nullopt, "<Properties/>");
    for (const auto& [name, bytes] : parts_) xlsx::add_part(writer, name, std::nullopt, bytes);
    auto written = package::write_package(std::move(writer));
    ASSERT_TRUE(written.ok());
    ctx_.reset();
    bytes_ = std::make_unique<std::string>(std::move(written).value());
    auto opened = package::open_package_with_limits(*bytes_, limits_);
    ASSERT_TRUE(opened.ok());
    ctx_ = std::make_unique<xlsx::ImportContext>(std::move(opened).value());
  }

  xlsx::ImportContext& ctx() { return *ctx_; }
  const std::vector<std::string>& notices() const { return ctx_->notices.texts(); }

 private:
  PartList parts_;
  package::PackageLimits limits_;
  std::unique_ptr<std::string> bytes_;
  std::unique_ptr<xlsx::ImportContext> ctx_;
};

}  // namespace xlsx_test
