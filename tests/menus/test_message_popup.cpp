// The message popup: its forms by parameter count, the back key, and the per-request tickets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MenusWorld.h"
#include "core/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/CanvasManager.h"
#include "menus/MenuArt.h"
#include "menus/MessagePopup.h"

using framework::CanvasManager;
using framework::UIParams;
using menus::MessagePopup;

namespace {

// A missing button counts as hidden, and so does one whose parent is switched off.
bool Shown(const eng::Ref<eng::Button>& b) { return b && b->Owner().ActiveInHierarchy(); }

// Looks the popup up afresh on each call, so null means that it is closed at that moment.
MessagePopup* Open() { return dynamic_cast<MessagePopup*>(CanvasManager::IsSpecificUIShown(MessagePopup::Identifier)); }

// Each row of the table is shown, compared with its expected visibility and answered with the back
// key. Afterwards the popup must be gone, its ticket closed and just the expected action run.
TEST(MessagePopup, FormsShowTheirButtonsAndTheBackKeyAnswersNo) {
    menus_test::World world;
    std::vector<std::string> ran;
    // Makes an action that records its name in the list. It holds a reference to the list, so the
    // list must outlive the cases.
    auto act = [&](const char* name) { return std::function<void()>([&ran, name] { ran.push_back(name); }); };
    // The flags are the expected visibility of each button, the title bar and the picture area.
    // The form's name starts with its parameter count.
    struct Case {
        const char* form;
        UIParams params;
        bool ok, no, yes, go, titleBar, picture;
        const char* backRuns;  // what the back key runs ("" for nothing)
    };
    // Fills an action's place without doing anything, so a row can keep its length and still have
    // nothing to run.
    std::function<void()> none;
    // After title and text come the no, yes and go actions, in that order. In the row of four the
    // back key therefore runs "no4" and not "yes4"; in the row of five the no place is empty, so
    // nothing runs although "go5" is set.
    std::vector<Case> cases = {
        {"3", {std::string("No Reward Ads"), std::string("text"), none}, true, false, false, false, true, false, ""},
        {"3+action", {std::string("Sorry"), std::string("text"), act("no3")}, true, false, false, false, true, false, "no3"},
        {"4", {std::string("Quit Game"), std::string("Leave?"), act("no4"), act("yes4")}, false, true, true, false, true, false, "no4"},
        // No title: the title bar hides; the back key runs only this message's no-action.
        {"5", {std::string(""), std::string("Win the last stage"), none, act("unused"), act("go5")}, false, false, false, true, false, false, ""},
        {"7", {std::string("NEW"), std::string(""), act("no7"), act("yes7"), act("go7"), std::string("caption"),
               std::string("reward_gold_1")}, true, false, false, false, true, true, "no7"},
        // Lengths no caller sends: texts and a way out.
        {"2", {std::string("Title"), std::string("text")}, true, false, false, false, true, false, ""},
        {"6", {std::string("T"), std::string("text"), act("x"), act("x"), act("x"), std::string("c")}, true, false, false, false, false, false, ""},
    };
    // Needed before the rows run, because the picture row names a sprite and compares the result
    // with MenuSprite.
    menus::EnsureMenuArt();
    for (Case& c : cases) {
        SCOPED_TRACE(c.form);
        // Both the list and the flag are reset per row, so what is read at the end comes from this
        // row's answer alone.
        ran.clear();
        core::GameManager::SetIsRewardPopup(false);
        // The parameters are not moved, because the text check below reads them again.
        uint64_t ticket = MessagePopup::Show(c.params);
        ASSERT_NE(ticket, 0u);
        MessagePopup* p = Open();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Shown(p->ButtonOk), c.ok);
        EXPECT_EQ(Shown(p->ButtonNo), c.no);
        EXPECT_EQ(Shown(p->ButtonYes), c.yes);
        EXPECT_EQ(Shown(p->ButtonGo), c.go);
        EXPECT_EQ(p->PopupTitleText->Owner().ActiveInHierarchy(), c.titleBar);
        // The picture area and the plain text area exclude each other: exactly one of them is
        // active in every row.
        EXPECT_EQ(p->ImageArea->ActiveSelf(), c.picture);
        EXPECT_EQ(p->TextArea->ActiveSelf(), !c.picture);
        if (c.picture) {
            EXPECT_EQ(p->textWithImage->GetText(), "caption");
            EXPECT_EQ(p->image->sprite.Get(), menus::MenuSprite("reward_gold_1"));
        }
        // The text is the second parameter in every form. In the picture row it is empty, and the
        // caption is checked separately.
        EXPECT_EQ(p->ContentText->GetText(), framework::UIParam<std::string>(c.params, 1));
        p->HandleSafeChoice();
        EXPECT_EQ(Open(), nullptr);
        EXPECT_TRUE(MessagePopup::IsClosed(ticket));
        EXPECT_TRUE(core::GameManager::IsRewardPopup());
        // The lists are compared whole, so a second run of the action, or a stray yes or go
        // action, fails as well.
        std::vector<std::string> expected;
        if (*c.backRuns) expected.push_back(c.backRuns);
        EXPECT_EQ(ran, expected);
    }
}

// An action may depend on the popup still being there, so the yes action records whether it is
// open while it runs.
TEST(MessagePopup, ButtonsRunTheirActionBeforeClosing) {
    menus_test::World world;
    std::vector<std::string> ran;
    MessagePopup::Show({std::string("Quit Game"), std::string("Leave?"),
                        std::function<void()>([&] { ran.push_back("no"); }),
                        std::function<void()>([&] { ran.push_back(Open() ? "yes while open" : "yes after close"); })});
    // Cleared after Show and just before the press, so a true value afterwards could only come
    // from the Yes path.
    core::GameManager::SetIsRewardPopup(false);
    Open()->ButtonYes->Press();
    EXPECT_EQ(ran, std::vector<std::string>{"yes while open"});
    EXPECT_FALSE(core::GameManager::IsRewardPopup());  // only the No path sets it
    EXPECT_EQ(Open(), nullptr);

    // The title, no and yes places are empty, leaving the go action as the only one that can run.
    MessagePopup::Show({std::string(""), std::string("Go on"), std::function<void()>(), std::function<void()>(),
                        std::function<void()>([&] { ran.push_back("go"); })});
    Open()->ButtonGo->Press();
    EXPECT_EQ(ran.back(), "go");
}

// A title without a text is too short a list: Show returns ticket 0 and leaves the screen alone.
TEST(MessagePopup, TooFewParametersOpenNothing) {
    menus_test::World world;
    EXPECT_EQ(MessagePopup::Show({std::string("only a title")}), 0u);
    EXPECT_EQ(Open(), nullptr);
    // Pushed directly, it closes itself.
    CanvasManager::Push(MessagePopup::Identifier, {});
    // No frame is run in between, so the popup must already have closed itself by the time Push
    // returns.
    EXPECT_EQ(Open(), nullptr);
    EXPECT_FALSE(CanvasManager::IsPopupShown());
}

// Two messages are open at once here, and each has its own ticket, so answering one must not
// release whoever waits for the other.
TEST(MessagePopup, AWaitIsReleasedOnlyByTheMessageItOpened) {
    menus_test::World world;
    uint64_t mine = MessagePopup::Show({std::string("No Reward Ads"), std::string("mine"), std::function<void()>()});
    uint64_t other = MessagePopup::Show({std::string("Other"), std::string("other"), std::function<void()>()});
    ASSERT_NE(mine, other);
    EXPECT_FALSE(MessagePopup::IsClosed(mine));
    // The newest message is answered: the first request still waits.
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    EXPECT_TRUE(MessagePopup::IsClosed(other));
    EXPECT_FALSE(MessagePopup::IsClosed(mine));
    // Its reused instance opens a new request; the old ticket stays answered.
    uint64_t third = MessagePopup::Show({std::string("Third"), std::string("t"), std::function<void()>()});
    // A ticket belongs to the request and not to the popup object, so reusing the object must not
    // make an answered ticket look open again.
    EXPECT_TRUE(MessagePopup::IsClosed(other));
    EXPECT_FALSE(MessagePopup::IsClosed(third));
    // Closed from outside (a menu screen opening), the waits end too.
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    EXPECT_TRUE(MessagePopup::IsClosed(mine));
    EXPECT_TRUE(MessagePopup::IsClosed(third));
    // Zero is what Show returns when nothing opened, and it doesn't read as closed. A caller must
    // check for it before waiting on a ticket.
    EXPECT_FALSE(MessagePopup::IsClosed(0));
}

TEST(MessagePopup, TheBackKeyWaitsWhileCoinsFly) {
    menus_test::World world;
    uint64_t t = MessagePopup::Show({std::string("T"), std::string("x"), std::function<void()>()});
    // With this global flag off the back key is ignored and the message stays unanswered. It is
    // turned on again below, both for the second answer and so that later tests don't inherit it.
    core::GlobalInfo::isActiveBackButton = false;
    Open()->HandleSafeChoice();
    EXPECT_FALSE(MessagePopup::IsClosed(t));
    core::GlobalInfo::isActiveBackButton = true;
    Open()->HandleSafeChoice();
    EXPECT_TRUE(MessagePopup::IsClosed(t));
}

}  // namespace
