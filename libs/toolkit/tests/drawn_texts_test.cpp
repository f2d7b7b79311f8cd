// The texts a frame painted, kept only while a test asks for them: what the
// clip hides is told apart from what shows.

#include <gtest/gtest.h>

#include "harness.h"
#include "toolkit/paint.h"

namespace tk {
namespace {

// Shared by the measuring and the clipped texts, so a width measured with one holds for the other.
const painter::FontKey kFont{14, painter::FontFamily::proportional()};

TEST(DrawnTexts, KeptOnlyWhileRecording) {
  testing::Harness h;
  const auto paint = [](Ui& ui) {
    ui.painter().text({10, 10}, Align2::left_top(), "kept", kFont, PaintColor::black());
  };
  h.frame({}, paint);
  EXPECT_TRUE(h.ctx.drawn_texts().empty());
  h.ctx.set_recording_drawn_texts(true);
  h.frame({}, paint);
  ASSERT_EQ(h.ctx.drawn_texts().size(), 1u);
  EXPECT_EQ(h.ctx.drawn_texts()[0].text, "kept");
  h.ctx.set_recording_drawn_texts(false);
  // Painting again after switching off shows that the earlier text is dropped and no new one is
  // kept.
  h.frame({}, paint);
  EXPECT_TRUE(h.ctx.drawn_texts().empty());
}

TEST(DrawnTexts, TheClipDecidesWhatShows) {
  testing::Harness h;
  h.ctx.set_recording_drawn_texts(true);
  Rect first_word;
  h.frame({}, [&](Ui& ui) {
    // The first frame only measures: the rect of the first word sets the clips below, so they do
    // not depend on the font's actual widths.
    first_word = ui.painter().text({0, 0}, Align2::left_top(), "Quarterly", kFont, PaintColor::black());
  });
  struct Case {
    const char* name;
    Rect clip;
    const char* visible;
    size_t runs;
  };
  // One point past the first word, so the clip ends before "sales" begins.
  const float right = first_word.max.x + 1, bottom = first_word.max.y;
  // `runs` counts recorded texts. A clip through half the row's height still records the text,
  // with nothing visible; a clip that misses it entirely records none.
  const Case cases[] = {
      {"whole", Rect::everything(), "Quarterly sales", 1},
      {"cut after the first word", {{-1, -1}, {right, bottom + 1}}, "Quarterly", 1},
      {"rows cut in half", {{-1, -1}, {1000, bottom / 2}}, "", 1},
      {"clipped away", {{500, 500}, {600, 600}}, "", 0},
  };
  for (const Case& c : cases) {
    h.frame({}, [&](Ui& ui) {
      ui.painter().with_clip_rect(c.clip).text({0, 0}, Align2::left_top(), "Quarterly sales", kFont,
                                               PaintColor::black());
    });
    const std::vector<painter::DrawnText>& drawn = h.ctx.drawn_texts();
    ASSERT_EQ(drawn.size(), c.runs) << c.name;
    if (!c.runs) continue;
    // The recorded text stays whole under any of these clips; only `visible` is cut.
    EXPECT_EQ(drawn[0].text, "Quarterly sales") << c.name;
    EXPECT_EQ(drawn[0].visible, c.visible) << c.name;
    EXPECT_EQ(drawn[0].color, PaintColor::black()) << c.name;
  }
}

}  // namespace
}  // namespace tk
