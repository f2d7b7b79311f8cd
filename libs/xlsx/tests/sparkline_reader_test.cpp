/*
 * Runs a hand-written XML fragment through the sparkline reader and compares the sheet's entire
 * list with the expected one, so an extra, missing or reordered entry fails just as a wrong field
 * does.
 */
#include "xlsx/sparkline_reader.h"

#include <gtest/gtest.h>

#include "model/chart.h"
#include "model/sheet.h"
#include "package/xml/xml_reader.h"
#include "xlsx/indexed_palette.h"

namespace sparkline_reader_test {

using model::Color;
using model::Sparkline;
using model::SparklineKind;

package::XmlElement parse(const std::string& xml) {
  auto root = package::parse_xml(xml);
  // A failed parse is recorded without stopping the test, which goes on with an empty element;
  // ASSERT_TRUE would not compile in a function that returns a value.
  EXPECT_TRUE(root) << xml;
  return root ? std::move(root).value() : package::XmlElement{};
}

TEST(ReadSparklineGroups, GroupsAndSparklines) {
  auto e = parse(R"(<x14:sparklineGroups xmlns:x14="x" xmlns:xm="m">
    <x14:sparklineGroup type="stacked" markers="1">
      <x14:colorSeries rgb="FF376092"/>
      <x14:sparklines>
        <x14:sparkline><xm:f> Data!A1:E1 </xm:f><xm:sqref>$F$1</xm:sqref></x14:sparkline>
        <x14:sparkline><xm:f>Data!A2:E2</xm:f><xm:sqref>F2:F3</xm:sqref></x14:sparkline>
        <x14:sparkline><xm:f>Data!A3:E3</xm:f><xm:sqref>F3 F4</xm:sqref></x14:sparkline>
        <x14:sparkline><xm:f>Data!A4:E4</xm:f></x14:sparkline>
        <x14:sparkline><xm:sqref> G5 </xm:sqref></x14:sparkline>
      </x14:sparklines>
    </x14:sparklineGroup>
    <x14:sparklineGroup type="column"><x14:sparklines>
      <x14:sparkline><xm:f>'My Sheet'!B1:B9</xm:f><xm:sqref>H1</xm:sqref></x14:sparkline>
    </x14:sparklines></x14:sparklineGroup>
    <x14:sparklineGroup type="line"><x14:colorSeries theme="4"/></x14:sparklineGroup>
    <x14:sparklineGroup><x14:sparklines>
      <x14:sparkline><xm:f>Data!C1:C3</xm:f><xm:sqref>B2</xm:sqref></x14:sparkline>
    </x14:sparklines></x14:sparklineGroup>
    <x14:sparklineGroup type="Column"><x14:sparklines>
      <x14:sparkline><xm:f>Data!D1:D3</xm:f><xm:sqref>B3</xm:sqref></x14:sparkline>
    </x14:sparklines></x14:sparklineGroup>
  </x14:sparklineGroups>)");
  model::Sheet sheet = model::sheet_new("Data");
  // Present before the read, this entry must stay first and unchanged, which shows that the reader
  // appends.
  sheet.sparklines.push_back(Sparkline{{9, 9}, "kept", SparklineKind::Line, Color{}, false});
  xlsx::read_sparkline_groups(e, xlsx::default_indexed_palette(), sheet);
  // Positions are zero-based row, then column, so $F$1 gives {0, 5}. F2:F3, F3 F4 and the missing
  // sqref yield no entry, while G5 without a formula is kept with an empty one. Both the absent
  // type and the capitalized "Column" come out as Line.
  std::vector<Sparkline> want = {
      {{9, 9}, "kept", SparklineKind::Line, Color{}, false},
      {{0, 5}, "Data!A1:E1", SparklineKind::WinLoss, Color::from_rgb(0x376092), true},
      {{4, 6}, "", SparklineKind::WinLoss, Color::from_rgb(0x376092), true},
      {{0, 7}, "'My Sheet'!B1:B9", SparklineKind::Column, Color{}, false},
      {{1, 1}, "Data!C1:C3", SparklineKind::Line, Color{}, false},
      {{2, 1}, "Data!D1:D3", SparklineKind::Line, Color{}, false},
  };
  EXPECT_EQ(sheet.sparklines, want);
}

}  // namespace sparkline_reader_test
