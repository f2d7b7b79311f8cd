// Cell pictures in both directions: writing the rich-value and metadata parts
// for registered pictures, and reading them back from a package. Input: 5,000
// distinct small PNG pictures (about 1 KB each) placed in 20,000 cells, each
// picture in four cells through one shared object.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "package/package.h"
#include "xlsx/cell_pictures_reader.h"
#include "xlsx/cell_pictures_writer.h"
#include "xlsx/save_package.h"

namespace {

constexpr int kPictures = 5000;
constexpr int kCellsPerPicture = 4;

// Builds 16 fixed bytes, then width and height, then 1,000 filler bytes: 1,024 in all. Seed 27
// gives width 91, height 48 and a filler of 'b'.
std::string png(uint32_t seed) {
  // The length must be passed: the literal holds zero bytes, and a plain C string would end after
  // the 8-byte signature.
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0DIHDR", 16);
  for (uint32_t v : {64u + seed % 100, 48u}) {
    // Highest byte first, as PNG stores its integers: a width of 91 becomes 00 00 00 5B.
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((v >> shift) & 0xFF));
  }
  s.append(1000, char('a' + seed % 26));
  return s;
}

const std::vector<model::CellPicturePtr>& pictures() {
  static const std::vector<model::CellPicturePtr> list = [] {
    std::vector<model::CellPicturePtr> out;
    for (int i = 0; i < kPictures; ++i) {
      auto p = std::make_shared<model::CellPicture>();
      std::string bytes = png(uint32_t(i));
      p->data.assign(bytes.begin(), bytes.end());
      p->alt = "picture " + std::to_string(i);
      out.push_back(std::move(p));
    }
    return out;
  }();
  return list;
}

xlsx::PackageWriter written(package::RelationshipList& workbook_rels) {
  xlsx::PackageWriter w;
  for (int cell = 0; cell < kPictures * kCellsPerPicture; ++cell) {
    // The modulo hands the same pointer to cells 7, 5007, 10007 and 15007, so a picture comes back
    // only after all the others have had their turn.
    benchmark::DoNotOptimize(xlsx::register_cell_picture(w, pictures()[size_t(cell % kPictures)]));
  }
  if (!xlsx::write_cell_pictures(w, workbook_rels)) std::abort();
  return w;
}

void BM_WriteCellPictures(benchmark::State& state) {
  for (auto _ : state) {
    package::RelationshipList rels;
    xlsx::PackageWriter w = written(rels);
    benchmark::DoNotOptimize(w.parts.data());
  }
  // The rate counts 5,000 pictures per iteration, not the 20,000 registrations.
  state.counters["pictures/s"] =
      benchmark::Counter(double(kPictures), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReadCellPictures(benchmark::State& state) {
  static const std::string archive = [] {
    package::RelationshipList rels;
    xlsx::PackageWriter w = written(rels);
    // The relationships are collected in a list beside the writer, so they must become a part
    // before write_package consumes the writer. Without it read_relationships would have no
    // entries to find for xl/workbook.xml.
    xlsx::add_part(w, "xl/_rels/workbook.xml.rels", std::nullopt, package::relationships_xml(rels));
    auto bytes = package::write_package(std::move(w));
    if (!bytes) std::abort();
    return std::move(bytes).value();
  }();
  for (auto _ : state) {
    auto package = package::open_package(archive);
    auto rels = package::read_relationships(*package, "xl/workbook.xml");
    package::NoticeList notices;
    auto list = xlsx::read_cell_pictures(*package, notices, *rels);
    // One entry is expected per picture object, not one per cell.
    if (!list || list->size() != size_t(kPictures)) std::abort();
    benchmark::DoNotOptimize(list->data());
  }
  state.counters["pictures/s"] =
      benchmark::Counter(double(kPictures), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_WriteCellPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCellPictures)->Unit(benchmark::kMillisecond);

}  // namespace
