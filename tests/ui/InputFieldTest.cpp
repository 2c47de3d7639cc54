// Text fields: focus, typing within the character limit, backspace, submit and end of edit.
#include <string>
#include <vector>

#include "engine/input/InputModule.h"
#include "engine/ui/Slider.h"
#include "UiTestScene.h"

using namespace engine;
using namespace engine::ui;
using uitest::topLeft;

namespace {

class InputFieldTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        field = &createInputField(root(), "Name", topLeft(100, 100, 400, 50), "Your name");
        field->onValueChanged.add([this](const std::string& s) { changes.push_back(s); });
        field->onSubmit.add([this](const std::string& s) { submits.push_back(s); });
        field->onEndEdit.add([this](const std::string& s) { ends.push_back(s); });
    }
    void focus() { tap(0, {200, 125}); }

    InputField* field = nullptr;
    std::vector<std::string> changes, submits, ends;
};

}  // namespace

TEST_F(InputFieldTest, TypingIsCutAtTheCharacterLimit) {
    field->characterLimit = 5;
    start();
    field->typeText("abc");  // not focused yet: ignored
    EXPECT_EQ(field->text(), "");
    focus();
    ASSERT_TRUE(field->isFocused());
    field->typeText("Jo");
    field->typeText("s\xC3\xA9phine");  // multi-byte characters count once each
    EXPECT_EQ(field->text(), "Jos\xC3\xA9p");
    field->typeText("x");
    EXPECT_EQ(field->text(), "Jos\xC3\xA9p");
    EXPECT_EQ(changes, std::vector<std::string>({"Jo", "Jos\xC3\xA9p"}));
    field->backspace();
    field->backspace();
    EXPECT_EQ(field->text(), "Jos");
    // Text set from code obeys the limit too.
    field->setText("Alexandra");
    EXPECT_EQ(field->text(), "Alexa");
    EXPECT_EQ(field->textComponent->text, "Alexa");
}

TEST_F(InputFieldTest, SubmitEndsTheEditAndPressingElsewhereEndsItToo) {
    start();
    focus();
    field->typeText("Ana\n");  // control characters are not part of a one-line field
    EXPECT_EQ(field->text(), "Ana");
    field->submit();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(submits, std::vector<std::string>({"Ana"}));
    EXPECT_EQ(ends, std::vector<std::string>({"Ana"}));
    focus();
    tap(0, {900, 600});  // empty space
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(submits.size(), 1u);
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(InputFieldTest, PlaceholderShowsOnlyWhenEmptyAndIdle) {
    start();
    Graphic* ph = field->placeholder.get();
    ASSERT_NE(ph, nullptr);
    EXPECT_TRUE(ph->enabled());
    focus();
    EXPECT_FALSE(ph->enabled());
    field->typeText("x");
    field->submit();
    EXPECT_FALSE(ph->enabled());
    field->setText("");
    EXPECT_TRUE(ph->enabled());
}

TEST_F(InputFieldTest, KeyboardThroughInputTypesIntoTheFocusedField) {
    InputModule input(InputModule::Options{});
    eng_.addModule(&input);
    field->characterLimit = 4;
    start();
    focus();
    InputModule::injectText("Zo\xC3\xAB!!");
    eng_.runFrames(1);
    EXPECT_EQ(field->text(), "Zo\xC3\xAB!");
    InputModule::injectKey(Key::Backspace, true);
    eng_.runFrames(1);
    InputModule::injectKey(Key::Backspace, false);
    eng_.runFrames(1);
    EXPECT_EQ(field->text(), "Zo\xC3\xAB");
    InputModule::injectKey(Key::Enter, true);
    eng_.runFrames(1);
    InputModule::injectKey(Key::Enter, false);
    eng_.runFrames(1);
    EXPECT_EQ(submits, std::vector<std::string>({"Zo\xC3\xAB"}));
    EXPECT_FALSE(field->isFocused());
    eng_.removeModule(&input);
}

// A scene going away ends no edit and releases no held slider: their listeners belong to
// components that may be destroyed already (found under ASan as calls into freed menus).
TEST_F(InputFieldTest, SceneTeardownCallsNoListeners) {
    static int calls = 0;
    calls = 0;
    struct Listener : Component {};
    // Before the canvas in the scene's order, so it is torn down first.
    Object& owner = scene().createObject("Menu");
    owner.addComponent<Listener>();
    Slider& slider = createSlider(root(), "Volume", topLeft(100, 300, 400, 40));
    field->onEndEdit.add([](const std::string&) { ++calls; });
    slider.onRelease.add([] { ++calls; });
    start();
    down(1, {300, 320});  // held on the slider
    focus();
    ASSERT_TRUE(field->isFocused());
    calls = 0;
    ends.clear();
    eng_.scenes().unloadAll();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(ends.empty());
}
