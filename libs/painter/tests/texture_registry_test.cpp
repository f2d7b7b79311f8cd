/*
 * Exercises the life of a texture from allocation through queued image updates to its release,
 * using tiny white images. Changes pile up in the registry until take_changes hands them over and
 * leaves the queue empty, so the tests make their calls first and inspect the batch afterwards.
 * The last tests cover merging two batches and the lease that ties a retain count to a scope.
 */
#include "painter/texture_registry.h"

#include <gtest/gtest.h>

namespace painter {
namespace {

std::shared_ptr<const PixelImage> image(size_t w, size_t h) {
  return std::make_shared<const PixelImage>(PixelImage::filled(w, h, PaintColor::white()));
}

// A one-pixel patch at (x, 0). The x value serves as a label that shows which update survived; an
// update without a position replaces the whole image.
ImageUpdate region(size_t x) { return ImageUpdate{std::array<size_t, 2>{x, 0}, image(1, 1), {}}; }

TEST(TextureRegistry, IdsAreNeverReused) {
  TextureRegistry r;
  EXPECT_EQ(r.alloc("font", image(4, 4), {}), TextureId::managed(0));
  TextureId one = r.alloc("a", image(1, 1), {});
  EXPECT_EQ(one, TextureId::managed(1));
  r.free(one);
  EXPECT_EQ(r.alloc("b", image(1, 1), {}), TextureId::managed(2));
}

TEST(TextureRegistry, WholeImageReplacesQueuedUpdates) {
  TextureRegistry r;
  TextureId id = r.alloc("t", image(4, 4), {});
  r.set(id, region(1));
  r.set(id, region(2));
  // This drops the update queued by alloc as well as both patches, so only the 8x8 image and the
  // later patch at 3 remain.
  r.set(id, ImageUpdate{std::nullopt, image(8, 8), {}});
  r.set(id, region(3));
  TextureChanges c = r.take_changes();
  ASSERT_EQ(c.updates[id].size(), 2u);
  EXPECT_FALSE(c.updates[id][0].pos);
  EXPECT_EQ((*c.updates[id][1].pos)[0], 3u);
  EXPECT_EQ(r.info(id)->size, (std::array<size_t, 2>{8, 8}));
  EXPECT_TRUE(r.take_changes().empty());
}

TEST(TextureRegistry, RetainAndFree) {
  TextureRegistry r;
  TextureId id = r.alloc("t", image(1, 1), {});
  r.retain(id);
  // alloc starts the count at 1 and retain makes it 2, so the texture outlives this free and goes
  // with the next one.
  r.free(id);
  EXPECT_EQ(r.info(id)->retain_count, 1u);
  r.free(id);
  EXPECT_FALSE(r.info(id));
  r.free(id);
  TextureChanges c = r.take_changes();
  EXPECT_EQ(c.frees.size(), 1u);
}

TEST(TextureRegistry, UnknownIdsChangeNothing) {
  TextureRegistry r;
  r.set(TextureId::user(5), region(0));
  r.retain(TextureId::managed(9));
  r.free(TextureId::user(5));
  EXPECT_TRUE(r.take_changes().empty());
}

TEST(TextureChanges, Merge) {
  TextureChanges older, newer;
  texture_changes_add(older, TextureId::managed(5), region(1));
  // A free in the newer batch cancels updates the older one still held for that id.
  newer.frees.insert(TextureId::managed(5));
  texture_changes_merge(older, std::move(newer));
  EXPECT_FALSE(older.updates.count(TextureId::managed(5)));
  EXPECT_TRUE(older.frees.count(TextureId::managed(5)));

  TextureChanges a, b;
  texture_changes_add(a, TextureId::managed(3), ImageUpdate{std::nullopt, image(2, 2), {}});
  texture_changes_add(b, TextureId::managed(3), region(1));
  texture_changes_merge(a, std::move(b));
  ASSERT_EQ(a.updates[TextureId::managed(3)].size(), 2u);
  EXPECT_FALSE(a.updates[TextureId::managed(3)][0].pos);
}

TEST(TextureLease, CopyDropAndSize) {
  auto reg = std::make_shared<TextureRegistry>();
  TextureId id = reg->alloc("img", image(3, 2), {});
  {
    // The lease takes over the count that alloc created instead of adding one, which is why a
    // single copy brings it to 2.
    TextureLease lease(reg, id);
    {
      TextureLease copy = lease;
      EXPECT_EQ(reg->info(id)->retain_count, 2u);
      EXPECT_EQ(copy.size(), (std::array<size_t, 2>{3, 2}));
    }
    EXPECT_EQ(reg->info(id)->retain_count, 1u);
  }
  EXPECT_FALSE(reg->info(id));
  TextureLease stale(reg, id);
  EXPECT_EQ(stale.size(), (std::array<size_t, 2>{0, 0}));
}

}  // namespace
}  // namespace painter
