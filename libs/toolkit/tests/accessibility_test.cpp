/*
 * Checks the accessibility nodes a frame hands to the platform: none by default, and once enabled,
 * one for each described widget with its role, name, states and label link. The tests draw a frame
 * through the harness, then look nodes up by name or id in that frame's output. Gathering has to
 * be switched on before the frame is drawn.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "toolkit/testing/access_nodes.h"

namespace tk {
namespace {

using testing::Harness;

// The scene two tests share. The table of cases below has one row per widget here and the node
// count is compared with it, so a widget added here needs a row there.
void build_access_widgets(Ui& ui, bool& checked) {
  ui.button("Save");
  ui.selectable_label(true, "Row one");
  ui.checkbox(checked, "Wrap");
  ui.radio(false, "Left");
  // Disabled inside a nested Ui, so the bare widget after it stays enabled, as its case expects.
  ui.vertical([](Ui& off) {
    off.set_enabled(false);
    off.button("Greyed");
  });
  // A widget drawn without text, named by its caller.
  Response bare = ui.allocate_response({20, 20}, Sense::click_only());
  ui.ctx().describe(bare, AccessRole::Button, "Unnamed");
  // Same response, hence same id: this must replace the description above, not add a second node.
  ui.ctx().describe(bare, AccessRole::Button, "Border presets");
}

TEST(Accessibility, NothingIsGatheredUntilAHostListens) {
  Harness h;
  bool checked = false;
  FullOutput out = h.frame({}, [&](Ui& ui) { build_access_widgets(ui, checked); });
  EXPECT_TRUE(out.platform.access_nodes.empty());
}

TEST(Accessibility, WidgetsReportRoleNameAndStates) {
  Harness h;
  h.ctx.set_accessibility_enabled(true);
  bool checked = true;
  FullOutput out = h.frame({}, [&](Ui& ui) { build_access_widgets(ui, checked); });
  struct Case {
    const char* name;
    AccessRole role;
    bool enabled;
    std::optional<bool> selected;
  };
  // An empty `selected` means the widget has no such state, as with a button; false means it has
  // one and is off, as with the radio.
  const Case cases[] = {
      {"Save", AccessRole::Button, true, std::nullopt},
      {"Row one", AccessRole::ListItem, true, true},
      {"Wrap", AccessRole::CheckBox, true, true},
      {"Left", AccessRole::RadioButton, true, false},
      {"Greyed", AccessRole::Button, false, std::nullopt},
      {"Border presets", AccessRole::Button, true, std::nullopt},
  };
  for (const Case& c : cases) {
    const AccessNode* node = access_node_by_name(out.platform.access_nodes, c.name);
    ASSERT_NE(node, nullptr) << c.name;
    EXPECT_EQ(node->role, c.role) << c.name;
    EXPECT_EQ(node->enabled, c.enabled) << c.name;
    EXPECT_EQ(node->selected, c.selected) << c.name;
    EXPECT_GT(node->rect.width(), 0) << c.name;
  }
  EXPECT_EQ(access_node_by_name(out.platform.access_nodes, "Unnamed"), nullptr) << "a second description replaces the first";
  // The count catches nodes the lookups by name would miss, such as duplicates.
  EXPECT_EQ(out.platform.access_nodes.size(), std::size(cases));

  // Each frame describes afresh: the check box follows its value.
  checked = false;
  out = h.frame({}, [&](Ui& ui) { build_access_widgets(ui, checked); });
  EXPECT_EQ(access_node_by_name(out.platform.access_nodes, "Wrap")->selected, std::optional<bool>(false));
  // An unchanged count shows that the nodes of the first frame were not carried over.
  EXPECT_EQ(out.platform.access_nodes.size(), std::size(cases));
}

TEST(Accessibility, ALabelNamesTheFieldItIsLinkedTo) {
  Harness h;
  h.ctx.set_accessibility_enabled(true);
  bool checked = false;
  FullOutput out = h.frame({}, [&](Ui& ui) {
    Id label = ui.label("Printer").id;
    Response combo = ui.allocate_response({80, 20}, Sense::click_only());
    ui.ctx().describe(combo, AccessRole::ComboBox, "Office");
    // The link is made by widget id, so the label's id is kept when it is drawn.
    ui.ctx().set_labelled_by(combo.id, label);
    ui.checkbox(checked, "Grayscale");
  });
  const AccessNode* label = access_node_by_name(out.platform.access_nodes, "Printer");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->role, AccessRole::Label);
  const AccessNode* combo = access_node_by_name(out.platform.access_nodes, "Office");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->role, AccessRole::ComboBox);
  // Compares addresses: the link must lead to the label's own node in this frame's list, not just
  // to one with the same name.
  EXPECT_EQ(access_node_by_id(out.platform.access_nodes, combo->labelled_by), label);
  const AccessNode* box = access_node_by_name(out.platform.access_nodes, "Grayscale");
  ASSERT_NE(box, nullptr);
  // Drawn right after the linked field, the check box must not pick up its link.
  EXPECT_TRUE(box->labelled_by.is_null()) << "the check box names itself";
}

}  // namespace
}  // namespace tk
