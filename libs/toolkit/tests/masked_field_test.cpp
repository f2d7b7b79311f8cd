/*
 * Drives a masked field with select all, copy, cut, typing and undo, and checks that the secret
 * reaches neither the clipboard nor the undo history. A second test compares the laid-out text of
 * a masked and a plain edit.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "toolkit/masked_field.h"
#include "toolkit/text_edit.h"

namespace tk {
namespace {

using testing::Harness;

TEST(MaskedField, KeepsTheSecretOffTheClipboardAndOutOfUndo) {
  // The rules hold with the text revealed too: showing the secret does not make it copyable.
  for (bool masked : {true, false}) {
    Harness h;
    std::string secret = "hunter2";
    Id id = Id::make("secret");
    auto draw = [&](Ui& ui) { masked_field(ui, id, secret, 200, masked); };
    h.frame({}, draw);
    h.ctx.request_focus(id);
    h.frame({}, draw);
    FullOutput out = h.frame({Harness::key(Key::A, Modifiers::ctrl_only()), CopyEvent{}}, draw);
    EXPECT_EQ(out.platform.copied_text, "") << "masked " << masked;
    out = h.frame({Harness::key(Key::A, Modifiers::ctrl_only()), CutEvent{}}, draw);
    EXPECT_EQ(out.platform.copied_text, "");
    EXPECT_EQ(secret, "hunter2") << "a refused cut removes nothing";
    // In an ordinary edit, typing after a 2 s pause starts a new undo step, so an empty undo list
    // here shows that the field records none.
    h.frame({Harness::text("X")}, draw, 2.0);
    std::optional<TextEditState> state = TextEdit::load_state(h.ctx, id);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->undo.empty()) << "no earlier text is kept";
    h.frame({Harness::key(Key::Z, Modifiers::ctrl_only())}, draw);
    EXPECT_EQ(secret.back(), 'X') << "nothing to undo to";
  }
}

TEST(MaskedField, ShowsBulletsWhileMasked) {
  Harness h;
  std::string secret = "abc";
  TextEditOutput shown, masked;
  h.frame({}, [&](Ui& ui) {
    std::string copy = secret;
    shown = TextEdit(copy).id(Id::make("a")).show(ui);
    masked = TextEdit(secret).id(Id::make("b")).masked(true).show(ui);
  });
  ASSERT_TRUE(shown.galley && masked.galley);
  // One bullet per character, three UTF-8 bytes each, while `secret` itself keeps "abc".
  EXPECT_EQ(masked.galley->job->text, "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
  EXPECT_EQ(shown.galley->job->text, "abc");
}

}  // namespace
}  // namespace tk
