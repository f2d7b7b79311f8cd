#pragma once

// The painter-side book of managed textures: ids, retain counts, and the
// uploads and releases the GPU renderer has to carry out between frames.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

#include "painter/mesh.h"
#include "painter/pixel_image.h"

namespace painter {

struct TextureInfo {
  std::string name;
  std::array<size_t, 2> size{0, 0};
  size_t bytes_per_pixel = 4;
  size_t retain_count = 1;
  SamplingOptions sampling;
};

struct TextureChanges {
  std::map<TextureId, std::vector<ImageUpdate>> updates;
  std::set<TextureId> frees;
  bool empty() const { return updates.empty() && frees.empty(); }
};

void texture_changes_add(TextureChanges& changes, TextureId id, ImageUpdate update);
void texture_changes_merge(TextureChanges& older, TextureChanges&& newer);

class TextureRegistry {
 public:
  // The caller holds `mutex()` (shared for texture_info, exclusive otherwise).
  TextureId alloc(std::string name, std::shared_ptr<const PixelImage> image, SamplingOptions sampling);
  void set(TextureId id, ImageUpdate update);
  void retain(TextureId id);
  void free(TextureId id);
  std::optional<TextureInfo> info(TextureId id) const;
  TextureChanges take_changes();
  size_t live_count() const { return infos_.size(); }

  std::shared_mutex& mutex() const { return mutex_; }

 private:
  std::map<TextureId, TextureInfo> infos_;
  uint64_t next_managed_ = 0;
  TextureChanges pending_;
  mutable std::shared_mutex mutex_;
};

// One counted hold on a managed texture.
class TextureLease {
 public:
  TextureLease(std::shared_ptr<TextureRegistry> registry, TextureId id)
      : registry_(std::move(registry)), id_(id) {}
  TextureLease(const TextureLease& other);
  TextureLease& operator=(const TextureLease&) = delete;
  TextureLease(TextureLease&&) noexcept = default;
  ~TextureLease();

  TextureId id() const { return id_; }
  std::array<size_t, 2> size() const;

 private:
  std::shared_ptr<TextureRegistry> registry_;
  TextureId id_;
};

}  // namespace painter
