// The touch-control model from scripted input, keys, the controller and on-screen touches.
#include <gtest/gtest.h>

#include <map>

#include "UiTestSupport.h"
#include "engine/core/Runtime.h"
#include "engine/input/TouchControls.h"
#include "engine/platform/InputScript.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace {

// The parser's own message goes into the failure text, and the parsed script is copied into a
// shared pointer for EngineHolder.
std::shared_ptr<eng::InputScript> Script(const std::string& text) {
    std::string err;
    auto s = eng::InputScript::Parse(text, &err);
    EXPECT_TRUE(s.has_value()) << err;
    return std::make_shared<eng::InputScript>(*s);
}

}  // namespace

TEST(TouchControls, ScriptedButtonsArePressedInExactlyOneFrame) {
    // The leading number of a script line is the frame it takes effect in. The lines need not be
    // sorted by it: the button_up of frame 9 stands before the axis lines of frame 6.
    uitest::EngineHolder eng(true, 1920, 1080, Script(
        "3 button_tap ATK\n"
        "5 button_down BLOCK\n"
        "9 button_up BLOCK\n"
        "6 axis Horizontal 0.4\n"
        "6 axis Vertical -1\n"
        "8 axis Horizontal 0\n"
        "8 axis Vertical 0\n"));
    auto& tc = eng::TouchControls::Get();
    // Keyed by the engine's own frame number instead of i, so the checks below use the same
    // numbers as the script.
    std::map<uint64_t, std::string> log;
    for (int i = 0; i < 11; ++i) {
        eng->Frame();
        uint64_t f = eng::Runtime::Current().time.frame;
        std::string s;
        // A frame's string gives the three states of both buttons, "+" for pressed, "=" for held
        // and "-" for released, so an unexpected extra state fails the comparison as well as a
        // missing one.
        for (const char* b : {"ATK", "BLOCK"}) {
            if (tc.ButtonPressed(b)) s += std::string(b) + "+ ";
            if (tc.ButtonHeld(b)) s += std::string(b) + "= ";
            if (tc.ButtonReleased(b)) s += std::string(b) + "- ";
        }
        // An axis keeps its scripted value until another line changes it: frame 7 has no axis line
        // and still reads what frame 6 set.
        if (f == 6 || f == 7) {
            EXPECT_FLOAT_EQ(tc.Axis("Horizontal"), 0.4f);
            EXPECT_FLOAT_EQ(tc.Axis("Vertical"), -1);
        }
        if (f == 8) {
            EXPECT_FLOAT_EQ(tc.Axis("Horizontal"), 0);
        }
        log[f] = s;
    }
    EXPECT_EQ(log[2], "");
    // A tap needs no button_up line. It counts as pressed and held in its own frame and as
    // released in the next.
    EXPECT_EQ(log[3], "ATK+ ATK= ");
    EXPECT_EQ(log[4], "ATK- ");
    EXPECT_EQ(log[5], "BLOCK+ BLOCK= ");
    EXPECT_EQ(log[6], "BLOCK= ");
    EXPECT_EQ(log[8], "BLOCK= ");
    // In the frame of the release the button is no longer held, so "-" stands without "=".
    EXPECT_EQ(log[9], "BLOCK- ");
    EXPECT_EQ(log[10], "");
    EXPECT_FALSE(tc.ButtonHeld("NOT-A-BUTTON"));
}

TEST(TouchControls, KeyboardAndControllerDriveTheSameModel) {
    uitest::EngineHolder eng;
    auto& tc = eng::TouchControls::Get();
    auto& in = eng::Runtime::Current().input;
    in.SetKey(eng::Key::J, true);
    in.SetKey(eng::Key::A, true);
    in.SetKey(eng::Key::Up, true);
    eng->Frame();
    EXPECT_TRUE(tc.ButtonPressed("ATK"));
    EXPECT_FLOAT_EQ(tc.Axis("Horizontal"), -1);
    EXPECT_FLOAT_EQ(tc.Axis("Vertical"), 1);
    eng->Frame();
    EXPECT_FALSE(tc.ButtonPressed("ATK"));
    EXPECT_TRUE(tc.ButtonHeld("ATK"));
    // The keys are let go first, so that what the model reports next can come only from the
    // controller.
    in.SetKey(eng::Key::J, false);
    in.SetKey(eng::Key::A, false);
    in.SetKey(eng::Key::Up, false);
    // Controller: a stick past the dead zone, a trigger for CHARGE, a shoulder for ULTIMATE.
    in.SetAxis("pad_leftx", 0.9f);
    // Stick y grows downwards and Vertical upwards, so 0.1 arrives as -0.1. It passes although it
    // is small because the stick as a whole is far out, about 0.91 from its centre.
    in.SetAxis("pad_lefty", 0.1f);
    in.SetAxis("pad_righttrigger", 1);
    in.SetButton("pad_rightshoulder", true);
    eng->Frame();
    EXPECT_FALSE(tc.ButtonHeld("ATK"));
    EXPECT_NEAR(tc.Axis("Horizontal"), 0.9f, 1e-6);
    EXPECT_NEAR(tc.Axis("Vertical"), -0.1f, 1e-6);
    EXPECT_TRUE(tc.ButtonHeld("CHARGE"));
    EXPECT_TRUE(tc.ButtonPressed("ULTIMATE"));
    in.SetAxis("pad_leftx", 0.1f);  // inside the dead zone
    in.SetAxis("pad_lefty", 0);
    eng->Frame();
    EXPECT_FLOAT_EQ(tc.Axis("Horizontal"), 0);
    // The back key.
    in.SetKey(eng::Key::Escape, true);
    eng->Frame();
    EXPECT_TRUE(tc.BackHeld());
    EXPECT_TRUE(tc.BackPressed());
    eng->Frame();
    EXPECT_TRUE(tc.BackHeld());
    EXPECT_FALSE(tc.BackPressed());
}

TEST(TouchControls, OnScreenButtonsAndStickFollowTouches) {
    uitest::EngineHolder eng(true, 1920, 1080);
    auto& tc = eng::TouchControls::Get();
    tc.BuildPanel();
    eng->Frame();
    auto& in = eng::Runtime::Current().input;
    // Canvas y runs up and window y runs down, so a centre at y = 200 becomes 880. The 1080 must
    // match the height given to the holder above.
    auto windowPoint = [](eng::RectTransform* r) {
        eng::Vec2 c = r->WorldRect().Center();
        return eng::Vec2{c.x, 1080 - c.y};
    };
    eng::RectTransform* atk = tc.FindControl("ATK-Button");
    ASSERT_NE(atk, nullptr);
    in.PointerDown(3, windowPoint(atk));
    eng->Frame();
    EXPECT_TRUE(tc.ButtonPressed("ATK"));
    eng->Frame();
    EXPECT_TRUE(tc.ButtonHeld("ATK"));
    EXPECT_FALSE(tc.ButtonPressed("ATK"));
    // A second finger works the stick at the same time.
    eng::RectTransform* region = tc.FindControl("DynamicRegion");
    ASSERT_NE(region, nullptr);
    eng::Vec2 p = windowPoint(region);
    // The stick measures from where the finger went down, here the region's centre. Later moves
    // are therefore given relative to p, not to the previous point.
    in.PointerDown(4, p);
    eng->Frame();
    in.PointerMove(4, {p.x + 60, p.y});  // half the radius to the right
    eng->Frame();
    EXPECT_NEAR(tc.Axis("Horizontal"), 0.5f, 1e-3);
    EXPECT_NEAR(tc.Axis("Vertical"), 0, 1e-3);
    // With a radius of 120, 500 pixels would read as more than 4 without the clamp. Window y falls
    // when moving up, yet Vertical becomes positive.
    in.PointerMove(4, {p.x, p.y - 500});  // far up: clamped to length 1
    eng->Frame();
    EXPECT_NEAR(tc.Axis("Vertical"), 1, 1e-3);
    // Finger 3 has stayed down on the button throughout, so moving finger 4 must not release it.
    EXPECT_TRUE(tc.ButtonHeld("ATK"));
    in.PointerUp(3);
    in.PointerUp(4);
    eng->Frame();
    EXPECT_FALSE(tc.ButtonHeld("ATK"));
    EXPECT_TRUE(tc.ButtonReleased("ATK"));
    EXPECT_FLOAT_EQ(tc.Axis("Vertical"), 0);
    // Hidden controls take no touches; scripted input still arrives.
    tc.Hide();
    EXPECT_FALSE(tc.Visible());
    // The button's rectangle can still be read while hidden, so this touch lands just where the
    // visible button took one before.
    in.PointerDown(3, windowPoint(atk));
    eng->Frame();
    EXPECT_FALSE(tc.ButtonHeld("ATK"));
    in.PointerUp(3);
    // Set by control name on the input state, this press needs no on-screen button to hit.
    in.SetButton("KI", true);
    eng->Frame();
    EXPECT_TRUE(tc.ButtonPressed("KI"));
    tc.Show();
    EXPECT_TRUE(tc.Visible());
}
