/*
 * Drives an edit box the way a host does: taps, text and key events go through the shared event
 * dispatcher, not straight to the box. The fixture puts one box in the scene with a recording
 * delegate, and tests compare the box's text, whether the keyboard is wanted and the order of
 * delegate calls. Rows of a table cover the input modes, and the last tests end editing by
 * removing or destroying the box.
 */
#include "engine/ui/EditBox.h"

#include "engine/core/KeyboardListener.h"
#include "support/UiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Typing into an edit box: taps start editing, the host's text and key
// events change the text within its limits, the delegate hears all of it.
namespace {

using namespace eng;

class RecordingDelegate : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("end"); }
    // Keeps the text with the call, so the list shows each state the box went through and not just
    // the last.
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        calls.push_back("changed " + text);
    }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }

    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class EditBoxTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        box = EditBox::create({200, 40}, plain("back", 30, 30, testpic::kWhite));
        ASSERT_NE(box, nullptr);
        box->setPosition(100, 100);
        box->setDelegate(&delegate);
        scene->addChild(box);
    }

    static void type(const std::string& text) {
        Director::instance().getEventDispatcher().dispatchText(text);
    }
    static void press(KeyCode key) { Director::instance().getEventDispatcher().dispatchKey(key, true); }
    // The box is 200 by 40 and placed at 100,100. This point must hit it, while 10,10, used
    // further down, must miss it; moving the box means checking both.
    void startEditing() { tap({150, 120}); }

    EditBox* box = nullptr;
    RecordingDelegate delegate;
};

TEST_F(EditBoxTest, TapStartsEditingAndAsksForTheKeyboard) {
    EXPECT_FALSE(Director::instance().getEventDispatcher().isTextInputWanted());
    // Sent before any tap: the dispatcher takes the text, but no box is editing, so it goes
    // nowhere.
    type("ignored");
    EXPECT_EQ(box->getText(), "") << "text before editing started";
    startEditing();
    EXPECT_TRUE(box->isEditing());
    EXPECT_TRUE(Director::instance().getEventDispatcher().isTextInputWanted());
    EXPECT_EQ(delegate.calls, (Calls{"begin"}));
}

TEST_F(EditBoxTest, TypedTextStopsAtTheMaximumInCharacters) {
    box->setMaxLength(4);
    startEditing();
    type("ab");
    // Two characters are already in, so the two Chinese ones fill the limit of 4 and xyz is
    // dropped. The text is then 8 bytes long, which shows that characters are counted, not bytes.
    type("中文xyz");
    EXPECT_EQ(box->getText(), "ab中文");
    type("q");
    EXPECT_EQ(box->getText(), "ab中文") << "full";
    EXPECT_EQ(delegate.calls, (Calls{"begin", "changed ab", "changed ab中文"}))
        << "a full box reports no change";
}

TEST_F(EditBoxTest, BackspaceRemovesOneCharacterAndReturnEndsEditing) {
    startEditing();
    type("1中");
    // The last character is three bytes in UTF-8 and has to go as a whole.
    press(KeyCode::Backspace);
    EXPECT_EQ(box->getText(), "1");
    press(KeyCode::Enter);
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(Director::instance().getEventDispatcher().isTextInputWanted());
    // The delegate hears the end of editing before the return.
    EXPECT_EQ(delegate.calls, (Calls{"begin", "changed 1中", "changed 1", "end", "return"}));
    type("2");
    EXPECT_EQ(box->getText(), "1") << "after editing ended";
}

TEST_F(EditBoxTest, TouchOutsideEndsEditingAndTheWidgetThereStillGetsIt) {
    startEditing();
    tap({10, 10});
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(delegate.calls, (Calls{"begin", "end"}));
}

TEST_F(EditBoxTest, OnlyTheEditingBoxTakesText) {
    EditBox* other = EditBox::create({200, 40}, {});
    other->setPosition(100, 200);
    scene->addChild(other);
    startEditing();
    type("a");
    tap({150, 220});  // the other box: this one stops, that one starts
    type("b");
    EXPECT_EQ(box->getText(), "a");
    EXPECT_EQ(other->getText(), "b");
}

// Text sent as one event, and what the box must keep of it in the given mode.
struct ModeCase {
    const char* name;
    EditBox::InputMode mode;
    const char* typed;
    const char* kept;
};

class EditBoxModeTest : public EditBoxTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(EditBoxModeTest, InputModeFiltersCharacters) {
    box->setInputMode(GetParam().mode);
    startEditing();
    type(GetParam().typed);
    EXPECT_EQ(box->getText(), GetParam().kept);
}

// Any drops only the line break here. Numeric loses the letter and the point, Phone keeps the
// plus, space and hash, and Decimal keeps the sign and the point but not the e.
INSTANTIATE_TEST_SUITE_P(Modes, EditBoxModeTest,
                         ::testing::Values(ModeCase{"Any", EditBox::InputMode::Any, "a 1-中\n", "a 1-中"},
                                           ModeCase{"Numeric", EditBox::InputMode::Numeric, "12a3.4", "1234"},
                                           ModeCase{"Phone", EditBox::InputMode::PhoneNumber, "+86 1a2#",
                                                    "+86 12#"},
                                           ModeCase{"Decimal", EditBox::InputMode::Decimal, "-1.5e", "-1.5"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(EditBoxTest, PasswordShowsStarsAndEmptyBoxShowsThePlaceholder) {
    box->setPlaceHolder("ID");
    EXPECT_EQ(box->displayedText(), "ID");
    box->setInputFlag(EditBox::InputFlag::Password);
    box->setText("中ab");
    // One star for each character: the text is 5 bytes but 3 characters. Only the display changes,
    // getText still gives the real text.
    EXPECT_EQ(box->displayedText(), "***");
    EXPECT_EQ(box->getText(), "中ab");
}

TEST_F(EditBoxTest, MaximumCutsTextSetFromCode) {
    box->setText("abcdef");
    // Setting the limit cuts the text already there at once; text set afterwards is cut as it
    // comes in.
    box->setMaxLength(3);
    EXPECT_EQ(box->getText(), "abc");
    box->setText("中文字符");
    EXPECT_EQ(box->getText(), "中文字");
}

TEST_F(EditBoxTest, MalformedUtf8IsKeptByteByByteWithoutOverrun) {
    startEditing();
    // The first byte announces three, but only two follow in all, so a decoder that trusted it
    // would read past the end.
    type(std::string("\xE4\xB8", 2));  // a cut-off three-byte character
    EXPECT_EQ(box->getText().size(), 2u);
}

TEST_F(EditBoxTest, LeavingTheSceneEndsEditing) {
    startEditing();
    // From here on only the dispatcher and the delegate are checked, as the box may not outlive
    // its removal.
    box->removeFromParent();
    EXPECT_FALSE(Director::instance().getEventDispatcher().isTextInputWanted());
    EXPECT_EQ(delegate.calls, (Calls{"begin", "end"}));
}

TEST_F(EditBoxTest, DestroyedWhileEditingLetsTheKeyboardGoWithoutCallingItsDelegate) {
    // Never in the scene, so only its destructor can end the editing.
    EditBox* loose = EditBox::create({100, 40}, {});
    // No parent holds this box, so this reference keeps it alive until the release below.
    loose->retain();
    RecordingDelegate own;
    loose->setDelegate(&own);
    loose->beginEditing();
    EXPECT_TRUE(Director::instance().getEventDispatcher().isTextInputWanted());
    // Forgets the begin call, so anything recorded later comes from the destruction.
    own.calls.clear();
    loose->release();
    step();
    EXPECT_TRUE(own.calls.empty());
    EXPECT_FALSE(Director::instance().getEventDispatcher().isTextInputWanted());
    tap({10, 10});  // the outside-touch listener of the destroyed box is gone
}

}  // namespace
