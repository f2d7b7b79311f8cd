// Element readers of a worksheet's features, fed parsed elements: 2,000
// conditional-format rules over 20 formatting elements, 10,000 hyperlinks
// (one range of 10,000 cells and 10,000 single cells), 5,000 data
// validations and an auto filter of 1,000 filtered columns.

#include <benchmark/benchmark.h>

#include <string>

#include "model/comments.h"
#include "model/sheet.h"
#include "package/notices.h"
#include "package/package.h"
#include "package/xml/xml_reader.h"
#include "xlsx/auto_filter_reader.h"
#include "xlsx/cond_format_reader.h"
#include "xlsx/hyperlinks_reader.h"
#include "xlsx/import_context.h"
#include "xlsx/save_package.h"
#include "xlsx/validation_reader.h"

namespace {

package::XmlElement parse(const std::string& xml) { return package::parse_xml(xml).value(); }

// Opens a package that holds one small part and builds from it the import context that two of the
// benchmarks pass to their readers. ctx is optional because the bytes it comes from are made in
// the constructor's body. Members are destroyed in reverse order, so bytes, declared first,
// outlives ctx; keep that order.
struct Context {
  std::string bytes;
  std::optional<xlsx::ImportContext> ctx;
  Context() {
    xlsx::PackageWriter writer;
    xlsx::add_part(writer, "docProps/app.xml", std::nullopt, "<Properties/>");
    bytes = package::write_package(std::move(writer)).value();
    ctx.emplace(package::open_package(bytes).value());
    // Gives indexes 0 to 7, which cover the dxfId values 1 and 2 of the generated rules.
    ctx->dxfs.assign(8, model::style_default());
  }
};

// Builds the element tree on the first call and returns the same one after that. The benchmark
// calls it ahead of its timing loop, so building and parsing the text stay out of the measured
// time. The root's children are the 20 formatting elements, with 100 rules in each.
const package::XmlElement& cond_formats() {
  static const package::XmlElement root = [] {
    std::string s = "<worksheet>";
    for (int block = 0; block < 20; ++block) {
      // One letter per block, from A for block 0 to T for block 19; past 26 blocks this would no
      // longer be a letter. Z1 is added to the sqref of every block, so each has two parts and
      // they overlap in that cell.
      std::string col(1, char('A' + block));
      s += "<conditionalFormatting sqref=\"" + col + "1:" + col + "5000 Z1\">";
      for (int r = 0; r < 100; ++r) {
        // Unique over the whole sheet, from 1 to 2000: block 3 with r = 7 gives 308.
        std::string p = std::to_string(block * 100 + r + 1);
        switch (r % 4) {
          case 0:
            s += "<cfRule type=\"cellIs\" dxfId=\"1\" priority=\"" + p +
                 "\" operator=\"between\"><formula>1</formula><formula>$B$1*2</formula></cfRule>";
            break;
          case 1:
            s += "<cfRule type=\"expression\" dxfId=\"2\" priority=\"" + p +
                 "\"><formula>_xlfn.ISFORMULA(A1)</formula></cfRule>";
            break;
          case 2:
            s += "<cfRule type=\"colorScale\" priority=\"" + p +
                 "\"><colorScale><cfvo type=\"min\"/><cfvo type=\"percentile\" val=\"50\"/><cfvo type=\"max\"/>"
                 "<color rgb=\"FFF8696B\"/><color rgb=\"FFFFEB84\"/><color rgb=\"FF63BE7B\"/></colorScale></cfRule>";
            break;
          default:
            // The id in the extension is the priority in braces, {308} for example, so no two data
            // bars share one.
            s += "<cfRule type=\"dataBar\" priority=\"" + p +
                 "\"><dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar>"
                 "<extLst><ext><id>{" + p + "}</id></ext></extLst></cfRule>";
        }
      }
      s += "</conditionalFormatting>";
    }
    return parse(s + "</worksheet>");
  }();
  return root;
}

void BM_ReadConditionalFormats(benchmark::State& state) {
  Context c;
  const package::XmlElement& root = cond_formats();
  for (auto _ : state) {
    model::Sheet sheet = model::sheet_new("S");
    // The context lives through all iterations while the sheet is new in each, so this is emptied
    // by hand; otherwise a pass would start with what earlier ones left in it.
    c.ctx->x14_cf_ids.clear();
    for (const auto& e : root.children) xlsx::read_conditional_formatting(e, *c.ctx, sheet);
    benchmark::DoNotOptimize(sheet.cond_formats.data());
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_ReadConditionalFormats)->Unit(benchmark::kMillisecond);

void BM_ReadHyperlinks(benchmark::State& state) {
  const bool ranged = state.range(0) == 1;
  std::string s = "<hyperlinks>";
  if (ranged) {
    s += "<hyperlink ref=\"A1:A10000\" r:id=\"rId1\" location=\"Sheet2!A1\" tooltip=\"go\"/>";
  } else {
    for (int r = 1; r <= 10000; ++r) {
      // Cycles through the 50 relationships made below: r = 49 gives rId50 and r = 50 gives rId1,
      // so no link lacks its relationship.
      s += "<hyperlink ref=\"B" + std::to_string(r) + "\" r:id=\"rId" + std::to_string(r % 50 + 1) + "\"/>";
    }
  }
  package::XmlElement element = parse(s + "</hyperlinks>");
  std::vector<package::Relationship> rels;
  for (int i = 1; i <= 50; ++i) {
    rels.push_back({"rId" + std::to_string(i), "hyperlink", "https://example.com/" + std::to_string(i), true});
  }
  for (auto _ : state) {
    model::Sheet sheet = model::sheet_new("S");
    package::NoticeList notices;
    xlsx::read_hyperlinks(element, rels, "S", sheet, notices);
    benchmark::DoNotOptimize(sheet.hyperlinks.size());
  }
  // Counts cells, not elements, so the one ranged link and the 10,000 separate links can be
  // compared by rate.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ReadHyperlinks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadDataValidations(benchmark::State& state) {
  std::string s = "<dataValidations>";
  for (int r = 1; r <= 5000; ++r) {
    std::string row = std::to_string(r);
    // Odd rows give a list whose sqref has two parts, C1 E1:F1 for row 1; even rows give a
    // one-cell check with two formulas.
    s += r % 2 ? "<dataValidation type=\"list\" allowBlank=\"1\" showErrorMessage=\"1\" sqref=\"C" + row + " E" +
                     row + ":F" + row + "\"><formula1>Lists!$A$1:$A$20</formula1></dataValidation>"
               : "<dataValidation type=\"whole\" operator=\"between\" sqref=\"D" + row +
                     "\"><formula1>1</formula1><formula2>100</formula2></dataValidation>";
  }
  package::XmlElement element = parse(s + "</dataValidations>");
  for (auto _ : state) {
    size_t kept = 0;
    for (const auto& v : element.children) kept += xlsx::read_data_validations(v).has_value();
    benchmark::DoNotOptimize(kept);
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_ReadDataValidations)->Unit(benchmark::kMillisecond);

void BM_ReadAutoFilter(benchmark::State& state) {
  Context c;
  // ALL is column 1000 (1 * 676 + 12 * 26 + 12), so the zero-based colId values 0 to 999 just fill
  // the range.
  std::string s = "<autoFilter ref=\"A1:ALL100000\">";
  for (int col = 0; col < 1000; ++col) {
    s += "<filterColumn colId=\"" + std::to_string(col) + "\">";
    s += col % 2 ? "<filters blank=\"1\"><filter val=\"a\"/><filter val=\"b\"/><filter val=\"c\"/></filters>"
                 : "<customFilters and=\"1\"><customFilter operator=\"greaterThan\" val=\"5\"/>"
                   "<customFilter operator=\"lessThan\" val=\"50\"/></customFilters>";
    s += "</filterColumn>";
  }
  package::XmlElement element = parse(s + "</autoFilter>");
  for (auto _ : state) {
    auto filter = xlsx::read_auto_filter(*c.ctx, element);
    benchmark::DoNotOptimize(filter->criteria.size());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReadAutoFilter)->Unit(benchmark::kMillisecond);

}  // namespace
