/*
 * Counts the holds on managed textures and queues the uploads and releases that take_changes hands
 * over in one batch. alloc starts a texture with one hold, and leases add or drop holds under the
 * registry's mutex; the free that drops the last one forgets the texture and queues its release.
 * The registry's own methods take no lock, so direct callers must hold it.
 */
#include "painter/texture_registry.h"

#include <mutex>
#include <utility>

namespace painter {

void texture_changes_add(TextureChanges& changes, TextureId id, ImageUpdate update) {
  std::vector<ImageUpdate>& list = changes.updates[id];
  // A whole image overwrites whatever was queued before it.
  if (!update.pos) list.clear();
  list.push_back(std::move(update));
}

void texture_changes_merge(TextureChanges& older, TextureChanges&& newer) {
  // Runs before newer's updates are added, so it drops only what was queued earlier for a freed
  // id.
  for (TextureId id : newer.frees) older.updates.erase(id);
  for (auto& [id, list] : newer.updates)
    for (ImageUpdate& u : list) texture_changes_add(older, id, std::move(u));
  older.frees.insert(newer.frees.begin(), newer.frees.end());
}

TextureId TextureRegistry::alloc(std::string name, std::shared_ptr<const PixelImage> image,
                                 SamplingOptions sampling) {
  TextureId id = TextureId::managed(next_managed_++);
  infos_[id] =
      TextureInfo{std::move(name), image ? image->size : std::array<size_t, 2>{0, 0}, 4, 1, sampling};
  texture_changes_add(pending_, id, ImageUpdate{std::nullopt, std::move(image), sampling});
  return id;
}

void TextureRegistry::set(TextureId id, ImageUpdate update) {
  auto it = infos_.find(id);
  if (it == infos_.end()) return;
  if (!update.pos && update.image) {
    it->second.size = update.image->size;
    it->second.bytes_per_pixel = 4;
  }
  texture_changes_add(pending_, id, std::move(update));
}

void TextureRegistry::retain(TextureId id) {
  auto it = infos_.find(id);
  if (it != infos_.end()) ++it->second.retain_count;
}

void TextureRegistry::free(TextureId id) {
  auto it = infos_.find(id);
  if (it == infos_.end()) return;
  // With one hold from alloc and one from retain, the first free leaves 1 and the second reaches
  // 0.
  if (--it->second.retain_count == 0) {
    infos_.erase(it);
    pending_.frees.insert(id);
  }
}

std::optional<TextureInfo> TextureRegistry::info(TextureId id) const {
  auto it = infos_.find(id);
  if (it == infos_.end()) return std::nullopt;
  return it->second;
}

TextureChanges TextureRegistry::take_changes() { return std::exchange(pending_, TextureChanges{}); }

TextureLease::TextureLease(const TextureLease& other) : registry_(other.registry_), id_(other.id_) {
  // A moved-from lease has a null registry, so it holds nothing to copy or release.
  if (!registry_) return;
  std::unique_lock lock(registry_->mutex());
  registry_->retain(id_);
}

TextureLease::~TextureLease() {
  if (!registry_) return;
  std::unique_lock lock(registry_->mutex());
  registry_->free(id_);
}

std::array<size_t, 2> TextureLease::size() const {
  if (!registry_) return {0, 0};
  std::shared_lock lock(registry_->mutex());
  auto info = registry_->info(id_);
  return info ? info->size : std::array<size_t, 2>{0, 0};
}

}  // namespace painter
