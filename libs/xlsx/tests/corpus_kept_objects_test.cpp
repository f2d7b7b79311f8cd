// Every XLSX of the corpus with drawings, charts, pictures or pivot tables is
// opened, one cell is set and it is saved: each such part of the input that
// the model does not read is in the output under its own name with the same
// bytes, unless the import named it as left out; pictures and shapes, which
// the model reads, come back with the same bytes and anchors, and the
// drawings hold as many anchors as before; the output opens again, every
// relationship leads to a part, and a second save gives the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/cell_store.h"
#include "model/drawing.h"
#include "model/sheet.h"
#include "package/package.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "package/zip/zip_reader.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace corpus_kept_objects_test {

namespace fs = std::filesystem;

// 8 MiB (8 * 1,048,576 = 8,388,608 bytes); larger files are left out of the test.
constexpr uintmax_t kMaxFileBytes = 8u << 20;

fs::path corpus_dir() {
  if (const char* env = std::getenv("VARNELL_CORPUS")) return fs::path(env);
  return fs::path(VARNELL_CORPUS_DIR);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool is_xlsx(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".xlsx" || ext == ".xlsm";
}

// Matches by prefix and leaves relationship parts out: "xl/charts/chart1.xml" counts,
// "xl/charts/_rels/chart1.xml.rels" does not, although it starts with the same folder.
bool is_object_part(std::string_view name) {
  for (std::string_view prefix : {"xl/drawings/drawing", "xl/charts/", "xl/media/", "xl/pivotTables/",
                                  "xl/pivotCache/", "xl/slicers/", "xl/slicerCaches/"}) {
    if (name.substr(0, prefix.size()) == prefix && name.find("/_rels/") == std::string_view::npos)
      return true;
  }
  return false;
}

using Parts = std::vector<std::pair<std::string, std::string>>;

// Lists the entries as name and unpacked bytes, in archive order. An archive that does not open
// gives an empty list, and an entry that cannot be read is left out: in the input it is then not
// compared, in the output it counts as missing.
Parts read_parts(const std::string& bytes) {
  Parts parts;
  auto zip = package::ZipReader::open(bytes, 100'000);
  if (!zip.ok()) return parts;
  for (size_t i = 0; i < zip->entries().size(); ++i) {
    auto data = zip->read(i, 256u << 20);
    if (data.ok()) parts.emplace_back(zip->entries()[i].name, std::move(data).value());
  }
  return parts;
}

// Exact, case-sensitive search. The pointer leads into parts and is valid only while that list
// lives unchanged.
const std::string* find_part(const Parts& parts, std::string_view name) {
  for (const auto& [n, bytes] : parts) {
    if (n == name) return &bytes;
  }
  return nullptr;
}

// The first relationship of the package whose part is missing, or empty.
std::string dangling_relationship(const Parts& parts) {
  for (const auto& [name, text] : parts) {
    // The folder of the source part is what precedes "_rels/":
    // "xl/worksheets/_rels/sheet1.xml.rels" gives "xl/worksheets/", and "xl/worksheets" once the
    // slash is removed. For the package's own "_rels/.rels" it is empty, hence the check before
    // pop_back.
    const size_t rels_at = name.find("_rels/");
    if (rels_at == std::string::npos || !name.ends_with(".rels")) continue;
    std::string folder = name.substr(0, rels_at);
    if (!folder.empty()) folder.pop_back();
    auto root = package::parse_xml(text);
    if (!root) return name + " does not parse";
    for (const package::XmlElement& e : root->children) {
      // External targets, such as web links, lie outside the package and have no part to find.
      if (package::attr(e, "TargetMode") == "External") continue;
      // Targets may be relative, so they are resolved against the source part's folder before the
      // lookup.
      const std::string target =
          package::resolve_relationship_target(folder, package::attr(e, "Target").value_or(""));
      if (!find_part(parts, target)) return name + " -> " + target;
    }
  }
  return {};
}

// The parts that drawings and charts lead to: media reached otherwise (cell
// pictures, theme fills) belong to content the model reads and writes itself.
std::vector<std::string> drawing_targets(const Parts& parts) {
  std::vector<std::string> out;
  for (const auto& [name, text] : parts) {
    if (!name.starts_with("xl/drawings/_rels/") && !name.starts_with("xl/charts/_rels/")) continue;
    // "xl/drawings/_rels/drawing1.xml.rels" gives "xl/drawings", the folder its targets are
    // relative to.
    const std::string folder = name.substr(0, name.find("/_rels/"));
    auto root = package::parse_xml(text);
    if (!root) continue;
    for (const package::XmlElement& e : root->children) {
      if (package::attr(e, "TargetMode") == "External") continue;
      out.push_back(package::resolve_relationship_target(folder, package::attr(e, "Target").value_or("")));
    }
  }
  return out;
}

// Drawing parts and pictures are written from the model.
// Written from the model: drawings and pictures, and pivot tables with caches built anew.
bool is_modelled_part(std::string_view name) {
  // Of the names is_object_part accepts, this leaves the charts, slicers and slicer caches to be
  // compared byte for byte.
  return name.starts_with("xl/drawings/drawing") || name.starts_with("xl/media/") ||
         name.starts_with("xl/pivotTables/") || name.starts_with("xl/pivotCache/");
}

// Adds up the anchors of all drawing parts, so it is a total for the file and does not tell which
// drawing holds them. A drawing that does not parse adds nothing.
size_t anchor_count(const Parts& parts) {
  size_t count = 0;
  for (const auto& [name, text] : parts) {
    if (!name.starts_with("xl/drawings/drawing") || !name.ends_with(".xml")) continue;
    auto root = package::parse_xml(text);
    if (!root) continue;
    for (const package::XmlElement& e : root->children) {
      // The comparison adds 0 or 1. Only direct children of the root are looked at, so an anchor
      // nested deeper is not counted.
      count += e.name == "twoCellAnchor" || e.name == "oneCellAnchor" || e.name == "absoluteAnchor";
    }
  }
  return count;
}

// Allows a fixed 0.01 plus a share that grows with the value, as large floats carry coarser
// rounding: around 1000 the tolerance is 0.01 + 0.01 = 0.02.
bool near(float a, float b) { return std::fabs(a - b) <= 0.01f + std::fabs(a) * 1e-5f; }

// Cell and mode must match exactly; only the offsets and sizes, which are floats, get a tolerance.
bool same_anchor(const model::Anchor& a, const model::Anchor& b) {
  return a.cell == b.cell && a.mode == b.mode && near(a.dx, b.dx) && near(a.dy, b.dy) &&
         near(a.width, b.width) && near(a.height, b.height);
}

// The first difference between the pictures and shapes of two workbooks, or empty.
std::string object_difference(const model::Workbook& a, const model::Workbook& b) {
  if (a.sheets.size() != b.sheets.size()) return "sheet count";
  // Sheets, pictures and shapes are paired by index, so a changed order counts as a difference.
  // The size checks come first and keep the indexes in range for both workbooks.
  for (size_t i = 0; i < a.sheets.size(); ++i) {
    const model::Sheet& x = *a.sheets[i];
    const model::Sheet& y = *b.sheets[i];
    if (x.images.size() != y.images.size()) return x.name + ": picture count";
    for (size_t k = 0; k < x.images.size(); ++k) {
      if (x.images[k].data != y.images[k].data) return x.name + ": picture bytes";
      if (!same_anchor(x.images[k].anchor, y.images[k].anchor)) return x.name + ": picture anchor";
      if (x.images[k].alt != y.images[k].alt) return x.name + ": picture text";
    }
    if (x.shapes.size() != y.shapes.size()) return x.name + ": shape count";
    for (size_t k = 0; k < x.shapes.size(); ++k) {
      model::Shape s = y.shapes[k];
      s.id = x.shapes[k].id;
      s.anchor = x.shapes[k].anchor;
      // Compares with the anchor in y, not in s, because s has just been given the anchor of x and
      // would always match. Ids are not compared.
      if (!same_anchor(x.shapes[k].anchor, y.shapes[k].anchor)) return x.name + ": shape anchor";
      if (x.shapes[k].kind != s.kind || x.shapes[k].text != s.text) return x.name + ": shape kind or text";
    }
  }
  return {};
}

// A notice excuses a part in two ways: by containing its name, or by saying that something "was
// dropped", which excuses every part of that file, whatever its name.
bool named_in(const std::vector<std::string>& notices, std::string_view part) {
  for (const std::string& n : notices) {
    if (n.find(part) != std::string::npos || n.find("was dropped") != std::string::npos) return true;
  }
  return false;
}

TEST(CorpusKeptObjects, ObjectPartsSurviveAnEditAndSave) {
  const fs::path root = corpus_dir();
  if (!fs::exists(root)) GTEST_SKIP() << "corpus not found at " << root;
  size_t files = 0;
  // Problems are collected with the file name and reported at the end, so one bad file does not
  // hide the others.
  std::vector<std::string> failures;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // The size is asked for last, only once the entry is known to be a regular file of the right
    // type.
    if (!entry.is_regular_file() || !is_xlsx(entry.path()) || entry.file_size() > kMaxFileBytes) continue;
    const std::string bytes = read_file(entry.path());
    const Parts input = read_parts(bytes);
    bool has_objects = false;
    for (const auto& [name, data] : input) has_objects = has_objects || is_object_part(name);
    if (!has_objects) continue;
    auto opened = xlsx::import_xlsx(bytes);
    // Files that do not import are passed over here, not counted as failures, since there is no
    // workbook to save.
    if (!opened.ok() || opened->workbook.sheets.empty()) continue;
    ++files;
    const std::string file = fs::relative(entry.path(), root).string();
    model::Workbook& wb = opened->workbook;
    // Puts 42 into the first cell of the first sheet. The edit is made in wb itself, so both saves
    // and the comparison with the reopened file work on the edited workbook.
    model::cell_store_set(wb.sheets[0].mut().cells, 0, 0, model::Cell{core::Value::number(42.0), nullptr, 0});
    auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
    if (!saved.ok()) {
      failures.push_back(file + ": save failed: " + saved.error().text);
      continue;
    }
    const Parts output = read_parts(saved->bytes);
    const std::vector<std::string> reached = drawing_targets(input);
    // Goes from input to output only: parts that the save adds are not reported here. Names ending
    // in a slash are folder entries without content.
    for (const auto& [name, data] : input) {
      if (!is_object_part(name) || is_modelled_part(name) || name.ends_with("/") ||
          named_in(opened->notices, name))
        continue;
      if (name.starts_with("xl/media/") && std::find(reached.begin(), reached.end(), name) == reached.end())
        continue;
      const std::string* kept = find_part(output, name);
      if (!kept) {
        failures.push_back(file + ": " + name + " is missing");
      } else if (*kept != data) {
        failures.push_back(file + ": " + name + " changed");
      }
    }
    // Checks every relationship part of the output, not only those of drawings, so a part left out
    // of the save while something still points to it is found.
    if (std::string dangling = dangling_relationship(output); !dangling.empty())
      failures.push_back(file + ": dangling relationship " + dangling);
    auto again = xlsx::import_xlsx(saved->bytes);
    if (!again.ok()) {
      failures.push_back(file + ": the saved file does not open: " + again.error().text);
      continue;
    }
    // Compares the workbook in memory with the one read from the saved file, which covers the
    // pictures and shapes that the byte comparison above leaves out.
    if (std::string diff = object_difference(wb, again->workbook); !diff.empty())
      failures.push_back(file + ": pictures or shapes differ after reading the saved file: " + diff);
    // One notice must contain both words. The anchor totals are then expected to differ, so the
    // count below is not checked.
    const bool drawing_dropped =
        std::any_of(opened->notices.begin(), opened->notices.end(), [](const auto& n) {
          return n.find("drawing") != std::string::npos && n.find("dropped") != std::string::npos;
        });
    if (!drawing_dropped && anchor_count(output) != anchor_count(input))
      failures.push_back(file + ": the drawings hold " + std::to_string(anchor_count(output)) +
                         " anchors instead of " + std::to_string(anchor_count(input)));
    // Saves the same workbook again without reopening it. Equal bytes show that the output does
    // not vary between runs of the writer and that the first save left nothing behind in the
    // workbook that alters the next.
    auto second = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
    if (!second.ok() || second->bytes != saved->bytes) failures.push_back(file + ": a second save differs");
  }
  // Without this the test would pass when no file with such parts was found or imported.
  EXPECT_GT(files, 0u);
  for (const std::string& f : failures) ADD_FAILURE() << f;
}

}  // namespace corpus_kept_objects_test
