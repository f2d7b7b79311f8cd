// Text layout, the layout cache and frame tessellation of a full-HD grid,
// with the embedded default faces.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <limits>
#include <random>
#include <string>

#include "core/unicode_text.h"
#include "painter/layout.h"
#include "painter/layout_cache.h"
#include "painter/tessellator.h"

using namespace painter;

namespace {

std::vector<std::string> cell_texts(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  const char* words[] = {"Total",    "revenue",    "Q3",      "12.5%", "=SUM(B2:B9)", "north",  "Apples",
                         "1,234.56", "2026-12-18", "pending", "x",     "Überweisung", "净利润", "#N/A"};
  std::vector<std::string> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    size_t len = 5 + rng() % 36;
    std::string s = std::to_string(i) + " ";
    while (s.size() < len) {
      s += words[rng() % std::size(words)];
      s += ' ';
    }
    s.resize(len);
    while (!s.empty() && (uint8_t(s.back()) & 0xC0) == 0x80) s.pop_back();  // keep whole characters
    if (!s.empty() && uint8_t(s.back()) >= 0xC0) s.pop_back();
    out.push_back(std::move(s));
  }
  return out;
}

TextJob cell_job(const std::string& text) {
  return text_job_simple(text, {11, FontFamily::proportional()}, PaintColor::black(), INFINITY);
}

// 100,000 distinct cell texts of 5 to 40 characters, each laid out once.
void BM_LayoutDistinctCellTexts(benchmark::State& state) {
  auto texts = cell_texts(100000, 1);
  // What an iteration frees stays with the process, as in an interface that
  // lays out and drops texts frame after frame: whether the allocator hands
  // a freed heap back to the system, for the next iteration to fault in
  // page by page, turns on where its last block happened to lie.
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  for (auto _ : state) {
    state.PauseTiming();
    auto fonts = std::make_unique<Fonts>(TextRenderOptions{}, font_setup_default());
    state.ResumeTiming();
    for (const std::string& t : texts) benchmark::DoNotOptimize(fonts->layout_job(cell_job(t), 1));
    state.PauseTiming();
    fonts.reset();  // freeing 100,000 galleys is not part of laying them out
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * texts.size()));
}
BENCHMARK(BM_LayoutDistinctCellTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LayoutCacheHit(benchmark::State& state) {
  Fonts fonts({}, font_setup_default());
  auto texts = cell_texts(1000, 2);
  for (const std::string& t : texts) fonts.layout_job(cell_job(t), 1);
  std::vector<TextJob> jobs;
  for (const std::string& t : texts) jobs.push_back(cell_job(t));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fonts.layout_job(jobs[i], 1));
    if (++i == jobs.size()) i = 0;
  }
}
BENCHMARK(BM_LayoutCacheHit);

struct Grid {
  std::vector<std::shared_ptr<const Galley>> galleys;
};

// A 1920 x 1080 grid frame: 2,500 texts, 5,000 segments, 2,500 rectangles.
std::vector<ShapeWithClip> grid_frame(const Grid& g) {
  std::vector<ShapeWithClip> shapes;
  shapes.reserve(10000);
  Rect screen{{0, 0}, {1920, 1080}};
  LineStyle line{1, PaintColor{200, 200, 200, 255}};
  for (int i = 0; i < 2500; ++i) {
    float x = float(i % 25) * 76.8f, y = float(i / 25) * 10.8f;
    shapes.push_back({screen, SegmentShape{{x, y}, {x + 76.8f, y}, line}});
    shapes.push_back({screen, SegmentShape{{x, y}, {x, y + 10.8f}, line}});
  }
  for (int i = 0; i < 2500; ++i) {
    RectShape r;
    float x = float(i % 25) * 76.8f, y = float(i / 25) * 10.8f;
    r.rect = {{x + 1, y + 1}, {x + 76, y + 10}};
    r.fill = PaintColor{250, 250, 235, 255};
    shapes.push_back({screen, r});
  }
  for (int i = 0; i < 2500; ++i) {
    TextShape t;
    t.galley = g.galleys[size_t(i)];
    t.pos = {float(i % 25) * 76.8f + 2, float(i / 25) * 10.8f};
    t.fallback_color = PaintColor::black();
    Rect cell{{float(i % 25) * 76.8f, float(i / 25) * 10.8f},
              {float(i % 25 + 1) * 76.8f, float(i / 25 + 1) * 10.8f}};
    shapes.push_back({cell, t});
  }
  return shapes;
}

void BM_TessellateGridFrame(benchmark::State& state) {
  Fonts fonts({}, font_setup_default());
  Grid g;
  for (const std::string& t : cell_texts(2500, 3)) g.galleys.push_back(fonts.layout_job(cell_job(t), 1));
  auto discs = fonts.system.atlas().prepared_discs();
  // As the interface does, each frame reserves its meshes as large as the
  // previous frame's grew.
  std::vector<MeshSize> sizes;
  for (auto _ : state) {
    state.PauseTiming();
    auto shapes = grid_frame(g);
    state.ResumeTiming();
    Tessellator t(1, {}, fonts.system.atlas().size(), discs);
    auto meshes = t.tessellate_all(std::move(shapes), sizes);
    benchmark::DoNotOptimize(meshes);
    state.PauseTiming();
    size_t vertices = 0, indices = 0;
    for (const ClippedMesh& m : meshes) {
      vertices += m.mesh() ? m.mesh()->vertices.size() : 0;
      indices += m.mesh() ? m.mesh()->indices.size() : 0;
    }
    state.counters["meshes"] = double(meshes.size());
    state.counters["vertices"] = double(vertices);
    state.counters["indices"] = double(indices);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TessellateGridFrame)->Unit(benchmark::kMillisecond);

// Laying out the grid's 2,500 texts with a new font system, so that every
// glyph is rasterised into a fresh atlas, against the same layouts with the
// glyphs already in the atlas: the difference is the first frame's glyph work.
void BM_GridLayoutFreshAtlas(benchmark::State& state) {
  auto texts = cell_texts(2500, 3);
  for (auto _ : state) {
    state.PauseTiming();
    auto fonts = std::make_unique<FontSystem>(TextRenderOptions{}, font_setup_default());
    state.ResumeTiming();
    for (const std::string& t : texts)
      benchmark::DoNotOptimize(layout_text(*fonts, 1, std::make_shared<TextJob>(cell_job(t))));
    state.PauseTiming();
    fonts.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GridLayoutFreshAtlas)->Unit(benchmark::kMillisecond);

void BM_GridLayoutWarmAtlas(benchmark::State& state) {
  auto texts = cell_texts(2500, 3);
  FontSystem fonts(TextRenderOptions{}, font_setup_default());
  for (const std::string& t : texts) (void)layout_text(fonts, 1, std::make_shared<TextJob>(cell_job(t)));
  for (auto _ : state) {
    for (const std::string& t : texts)
      benchmark::DoNotOptimize(layout_text(fonts, 1, std::make_shared<TextJob>(cell_job(t))));
  }
}
BENCHMARK(BM_GridLayoutWarmAtlas)->Unit(benchmark::kMillisecond);

void BM_WrapLongParagraph(benchmark::State& state) {
  Fonts fonts({}, font_setup_default());
  std::string text;
  while (text.size() < 32767) text += "lorem ipsum dolor sit amet, consectetur adipiscing elit ";
  text.resize(32767);
  // Glyphs are in the atlas after the first layout; each iteration lays out anew.
  (void)layout_text(fonts.system, 1,
                    std::make_shared<TextJob>(
                        text_job_simple(text, {11, FontFamily::proportional()}, PaintColor::black(), 300)));
  for (auto _ : state) {
    auto job = std::make_shared<TextJob>(
        text_job_simple(text, {11, FontFamily::proportional()}, PaintColor::black(), 300));
    benchmark::DoNotOptimize(layout_text(fonts.system, 1, job));
  }
}
BENCHMARK(BM_WrapLongParagraph)->Unit(benchmark::kMillisecond);

// A text of 1,000 paragraphs in which one paragraph changes per frame.
void BM_RelayoutOneChangedParagraph(benchmark::State& state) {
  Fonts fonts({}, font_setup_default());
  std::vector<std::string> paragraphs = cell_texts(1000, 4);
  auto joined = [&] {
    std::string s;
    for (const std::string& p : paragraphs) s += p + "\n";
    return s;
  };
  fonts.layout_job(text_job_simple(joined(), {11, FontFamily::proportional()}, PaintColor::black(), 400), 1);
  size_t frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    paragraphs[frame % paragraphs.size()] += "!";
    std::string text = joined();
    fonts.begin_pass({});
    state.ResumeTiming();
    benchmark::DoNotOptimize(fonts.layout_job(
        text_job_simple(std::move(text), {11, FontFamily::proportional()}, PaintColor::black(), 400), 1));
    ++frame;
  }
}
BENCHMARK(BM_RelayoutOneChangedParagraph)->Unit(benchmark::kMicrosecond);

// Bytes of atlas upload in a frame that shows the same texts as the last one.
void BM_SteadyFrameAtlasUpload(benchmark::State& state) {
  Fonts fonts({}, font_setup_default());
  auto texts = cell_texts(2500, 3);
  for (const std::string& t : texts) fonts.layout_job(cell_job(t), 1);
  (void)fonts.system.take_atlas_update();
  size_t bytes = 0;
  for (auto _ : state) {
    fonts.begin_pass({});
    for (const std::string& t : texts) benchmark::DoNotOptimize(fonts.layout_job(cell_job(t), 1));
    if (auto u = fonts.system.take_atlas_update()) bytes += u->image->pixels.size() * 4;
  }
  state.counters["atlas_bytes"] = double(bytes);
}
BENCHMARK(BM_SteadyFrameAtlasUpload)->Unit(benchmark::kMillisecond);

// 300 distinct glyphs at 900 pixels, far more than one atlas holds whole, as
// ten-character cells: a sheet of distinct characters at a large size and
// zoom. Each iteration is one frame.
std::vector<TextJob> huge_glyph_cells() {
  std::u32string chars;
  for (char32_t c = U'A'; c <= U'Z'; ++c) chars += c;
  for (char32_t c = U'a'; c <= U'z'; ++c) chars += c;
  for (char32_t c = 0xC0; c <= 0xFF; ++c) chars += c;
  for (char32_t c = 0x391; c <= 0x3A9; ++c) chars += c;
  for (char32_t c = 0x410; chars.size() < 300; ++c) chars += c;
  std::vector<TextJob> jobs;
  for (size_t i = 0; i < chars.size(); i += 10) {
    std::string text;
    for (char32_t c : chars.substr(i, 10)) core::append_utf8(text, c);
    jobs.push_back(text_job_simple(text, {900, FontFamily::proportional()}, PaintColor::black(), INFINITY));
  }
  return jobs;
}

void huge_glyph_frame(Fonts& fonts, const std::vector<TextJob>& jobs) {
  fonts.begin_pass({});
  for (const TextJob& j : jobs) benchmark::DoNotOptimize(fonts.layout_job(j, 1));
}

// A frame after the view settled: whether it still rebuilds the atlas and
// lacks glyphs, and what it costs.
void BM_HugeGlyphSteadyFrame(benchmark::State& state) {
  Fonts fonts({}, font_setup_default());
  auto jobs = huge_glyph_cells();
  for (int k = 0; k < 8; ++k) huge_glyph_frame(fonts, jobs);
  const uint64_t builds = fonts.system.atlas_builds();
  size_t frames = 0, refused = 0;
  for (auto _ : state) {
    huge_glyph_frame(fonts, jobs);
    ++frames;
    refused += fonts.system.atlas().overflowed() ? 1 : 0;
  }
  state.counters["rebuilds_per_frame"] = double(fonts.system.atlas_builds() - builds) / double(frames);
  state.counters["frames_lacking_glyphs"] = double(refused) / double(frames);
}
BENCHMARK(BM_HugeGlyphSteadyFrame)->Unit(benchmark::kMillisecond);

// From a fresh font system, the passes until one has every glyph (at most 5).
void BM_HugeGlyphFirstCompleteFrame(benchmark::State& state) {
  auto jobs = huge_glyph_cells();
  size_t passes = 0, runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fonts = std::make_unique<Fonts>(TextRenderOptions{}, font_setup_default());
    state.ResumeTiming();
    for (int k = 0; k < 5; ++k) {
      huge_glyph_frame(*fonts, jobs);
      ++passes;
      if (!fonts->system.atlas().overflowed()) break;
    }
    ++runs;
    state.PauseTiming();
    fonts.reset();
    state.ResumeTiming();
  }
  state.counters["passes"] = double(passes) / double(runs);
}
BENCHMARK(BM_HugeGlyphFirstCompleteFrame)->Unit(benchmark::kMillisecond);

}  // namespace
