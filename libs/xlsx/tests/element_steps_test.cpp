/*
 * Runs the extraction functions that need several steps on inline XML: turning literal points into
 * text, following links between property bags, picking series formulas, and flattening alternate
 * content. Each test parses a fragment, passes on the root's children and compares the whole
 * result. The bag list and the flattened list hold pointers into the parsed tree, so the root has
 * to stay alive while they are used.
 */
#include "xlsx/element_steps.h"

#include <gtest/gtest.h>

#include "package/xml/xml_reader.h"

namespace element_steps_test {

using package::XmlElement;

XmlElement parse(const std::string& xml) {
  auto root = package::parse_xml(xml);
  EXPECT_TRUE(root) << xml;
  return root ? std::move(root).value() : XmlElement{};
}

TEST(LiteralPointTexts, NumbersAndTexts) {
  auto num = parse(R"(<c:numLit xmlns:c="c"><c:formatCode>General</c:formatCode><c:ptCount val="3"/>
      <c:pt idx="0"><c:v> 1.5 </c:v></c:pt><c:pt idx="1"/><c:pt idx="2"><c:v>-2</c:v></c:pt></c:numLit>)");
  // Numeric values are trimmed, and the point without a value is left out, so three points give
  // two texts.
  EXPECT_EQ(xlsx::literal_point_texts(num.children, "pt", "numLit"), (std::vector<std::string>{"1.5", "-2"}));

  auto str = parse(R"(<strLit><pt idx="0"><v>say "hi"</v></pt><pt idx="1"><v> padded </v></pt>
      <pt idx="2"><v></v></pt></strLit>)");
  // Text values become quoted literals: inner quotes are doubled and outer spaces kept. An empty
  // value still gives a pair of quotes instead of being dropped.
  EXPECT_EQ(xlsx::literal_point_texts(str.children, "pt", "strLit"),
            (std::vector<std::string>{"\"say \"\"hi\"\"\"", "\" padded \"", "\"\""}));
}

TEST(CheckboxComplementFlags, FollowsTheBagChain) {
  auto bags_root = parse(R"(<FeaturePropertyBags>
      <bag type="Checkbox"/>
      <bag type="XFControls"><bagId k="CellControl">0</bagId></bag>
      <bag type="XFComplement"><bagId k="XFControls">1</bagId></bag>
      <bag type="XFComplement"><bagId k="XFControls">4</bagId></bag>
      <bag type="XFControls"><bagId k="CellControl">2</bagId></bag>
      <bag type="XFComplement"><bagId k="Other">1</bagId><bagId k="XFControls"> +1 </bagId></bag>
      <bag type="XFComplement"><bagId k="XFControls">x</bagId><bagId k="XFControls">1</bagId></bag>
    </FeaturePropertyBags>)");
  // A bagId is a zero-based position in this list. Id 2 is a complement pointing to bag 1, whose
  // CellControl points to bag 0, the checkbox, so its flag is true.
  std::vector<const XmlElement*> bags = package::children_named(bags_root, "bag");
  // Each bagId gives one flag, false when it is unusable, so flags keep their positions; the other
  // element gives none. 4294967298 is 2^32 + 2 and would pass for bag 2 if it were cut to 32 bits.
  auto array = parse(R"(<bagExt><bagId>2</bagId><other>2</other><bagId>abc</bagId><bagId>3</bagId>
      <bagId>99</bagId><bagId>5</bagId><bagId>6</bagId><bagId>+2</bagId><bagId>-2</bagId>
      <bagId>4294967298</bagId><bagId>2</bagId></bagExt>)");
  // 3 leads to a controls bag whose cell control is an XFComplement, not a
  // checkbox; 6's first XFControls entry is not a number.
  EXPECT_EQ(xlsx::checkbox_complement_flags(array.children, "bagId", 100, bags),
            (std::vector<bool>{true, false, false, false, true, false, true, false, false, true}));
  // The third argument caps the number of flags: 2 keeps the first two, 0 gives none, and 100
  // above leaves all ten.
  EXPECT_EQ(xlsx::checkbox_complement_flags(array.children, "bagId", 2, bags),
            (std::vector<bool>{true, false}));
  EXPECT_TRUE(xlsx::checkbox_complement_flags(array.children, "bagId", 0, bags).empty());
}

TEST(ChartexDataSeries, CategoriesAndValues) {
  auto data = parse(R"(<chartData>
      <data id="0">
        <strDim type="cat"><f dir="row"> =_xlfn.ANCHORARRAY(Sheet1!$A$2) </f></strDim>
        <numDim type="val"><f>Sheet1!$B$2:$B$5</f></numDim>
      </data>
      <data id="1">
        <numDim type="size"><f>Sheet1!$C$2:$C$5</f></numDim>
        <numDim type="cat"><f>Sheet1!$A$2:$A$5</f></numDim>
        <numDim type="y"><f>Sheet1!$D$2:$D$5</f></numDim>
      </data>
      <data><strDim type="colorStr"><f>x</f></strDim><numDim type="val"/></data>
      <other id="9"/>
    </chartData>)");
  // Each entry holds the id, the category formula and the value formula. The leading "=" and outer
  // spaces go, and ANCHORARRAY(ref) becomes ref#. In series 1 the size dimension supplies the
  // values and the later y is unused. A missing id gives an empty string, and a dimension without
  // a formula gives nullopt.
  std::vector<xlsx::ChartexDataSeries> want = {
      {"0", "Sheet1!$A$2#", "Sheet1!$B$2:$B$5"},
      {"1", "Sheet1!$A$2:$A$5", "Sheet1!$C$2:$C$5"},
      {"", std::nullopt, std::nullopt},
  };
  EXPECT_EQ(xlsx::chartex_data_series(data.children, "data"), want);
}

// A Choice holding a graphicFrame is replaced by all its children, clientData included. Otherwise
// the Fallback's children are used, and a block with neither adds nothing. The order among the
// siblings is kept.
TEST(ExpandAlternateContent, ChoiceWithFrameOrFallback) {
  auto anchor = parse(R"(<twoCellAnchor xmlns:mc="mc">
      <from/>
      <mc:AlternateContent>
        <mc:Choice Requires="cx1"><graphicFrame name="chart"/><clientData/></mc:Choice>
        <mc:Fallback><sp name="fallback"/></mc:Fallback>
      </mc:AlternateContent>
      <mc:AlternateContent>
        <mc:Choice Requires="a14"><pic name="picture"/></mc:Choice>
        <mc:Fallback><sp name="shape"/><clientData/></mc:Fallback>
      </mc:AlternateContent>
      <mc:AlternateContent><mc:Choice><pic/></mc:Choice></mc:AlternateContent>
      <mc:AlternateContent/>
      <to/>
    </twoCellAnchor>)");
  std::vector<std::string> names;
  for (const XmlElement* e : xlsx::expand_alternate_content(anchor.children)) {
    auto name = package::attr(*e, "name");
    // The name attribute shows which branch was taken, since both Fallbacks hold an sp element.
    names.push_back(e->name + (name ? ":" + std::string(*name) : ""));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"from", "graphicFrame:chart", "clientData", "sp:shape",
                                             "clientData", "to"}));
}

}  // namespace element_steps_test
