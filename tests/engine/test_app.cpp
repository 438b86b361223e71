// The kiclash executable and the windowed loop.
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../TestEngine.h"
#include "engine/core/Runtime.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/InputScript.h"

namespace fs = std::filesystem;
using testing_support::MakeTempDir;

namespace {

std::string Kiclash() { return std::string(testing_support::BinaryDir()) + "/kiclash"; }

// Gives the exit status, or -1 when the shell itself did not exit normally. The arguments reach
// the shell unquoted, so paths in them must hold no spaces or shell characters.
int RunGame(const std::string& args, bool headlessEnv = false) {
    // The display variables are removed for the child alone; this process keeps its own.
    std::string cmd = (headlessEnv ? "env -u DISPLAY -u WAYLAND_DISPLAY " : "") + Kiclash() + " " + args +
                      " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// An empty DISPLAY counts as no display.
bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

}  // namespace

TEST(Executable, HeadlessRunsEndAndBadOptionsExitWith2) {
    std::string dir = MakeTempDir();
    EXPECT_EQ(RunGame("--headless --frames 300 --data-dir " + dir), 0);
    EXPECT_EQ(RunGame("--headless --seconds 2 --data-dir " + dir), 0);
    EXPECT_EQ(RunGame("--frames 5 --data-dir " + dir, /*headlessEnv=*/true), 0);  // no display: headless
    EXPECT_EQ(RunGame("--no-such-option"), 2);
    EXPECT_EQ(RunGame("--frames minus"), 2);
    // A screenshot request of this form is valid by itself, as the table below shows; it is
    // refused here because of --headless.
    EXPECT_EQ(RunGame("--headless --screenshot 10:/tmp/x.png"), 2);
    EXPECT_EQ(RunGame("--headless --input-script /nonexistent/script.txt"), 2);
    fs::remove_all(dir);
}

TEST(CommandLine, Table) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    // Screenshot frames count from 1, hence the refusal of 0. A lone --seed or --remote-config
    // fails for want of its value.
    const Case cases[] = {
        {{"--headless", "--frames", "10"}, true},
        {{"--seconds", "2.5"}, true},
        {{"--seconds", "-1"}, false},
        {{"--screenshot", "30:/tmp/a.png", "--screenshot", "60:/tmp/b.png"}, true},
        {{"--screenshot", "0:/tmp/a.png"}, false},
        {{"--screenshot", "x.png"}, false},
        {{"--seed"}, false},
        {{"--log-level", "loud"}, false},
        {{"--device-id", "abc", "--data-dir", "/tmp/d", "--assets", "/tmp/a"}, true},
        {{"--remote-config", "http://127.0.0.1:8080/config.json"}, true},
        {{"--remote-config", "file:///etc/passwd"}, false},
        {{"--remote-config"}, false},
    };
    for (const auto& c : cases) {
        std::string err;
        auto cl = eng::ParseCommandLine(c.args, &err);
        EXPECT_EQ(bool(cl), c.ok) << c.args.front() << " " << err;
        if (!c.ok) {
            EXPECT_FALSE(err.empty());
        }
    }
    // Only the first colon separates frame from path, so a path may contain colons. The null error
    // pointer is part of the check too.
    auto cl = eng::ParseCommandLine({"--screenshot", "30:/tmp/a:b.png"}, nullptr);
    ASSERT_TRUE(cl);
    EXPECT_EQ(cl->screenshots[0].second, "/tmp/a:b.png");
}

TEST(InputScriptFormat, ParsesPlaysAndRejects) {
    std::string err;
    // The lines are out of order on purpose of the check: frame 2 must still act before frame 3.
    auto script = eng::InputScript::Parse("# a comment\n3 button_tap ATK\n2 axis Horizontal 2\n5 key_down Escape\n9 quit\n", &err);
    ASSERT_TRUE(script) << err;
    testing_support::TestEngine te;
    te->SetInput(std::make_shared<eng::InputScript>(*script));
    auto& in = te.rt().input;
    te->Frames(2);
    EXPECT_FLOAT_EQ(in.Axis("Horizontal"), 1.0f);  // clamped
    // This is frame 3, where the tap presses ATK; frame 4 already releases it, so a tap is held
    // for one frame.
    te->Frame();
    EXPECT_TRUE(in.ButtonPressed("ATK"));
    te->Frame();
    EXPECT_FALSE(in.ButtonHeld("ATK"));
    EXPECT_TRUE(in.ButtonReleased("ATK"));
    te->Frame();
    EXPECT_TRUE(in.KeyPressed(eng::Key::Escape));
    te->Frame();
    EXPECT_TRUE(in.KeyHeld(eng::Key::Escape));
    EXPECT_FALSE(in.KeyPressed(eng::Key::Escape));
    // Six frames have run by now, so Run has to carry on to the quit at frame 9.
    EXPECT_EQ(te->Run(), 0);  // the script's quit ends the run
    for (const char* bad : {"0 quit", "x quit", "4 jump", "4 axis Horizontal", "4 key_down NoSuchKey", "4 touch_down 1 a b"})
        EXPECT_FALSE(eng::InputScript::Parse(bad, &err)) << bad;
}

TEST(Determinism, SameSeedSameRun) {
    auto run = [](uint64_t seed) {
        eng::EngineConfig cfg;
        cfg.seed = seed;
        testing_support::TestEngine te(1.0 / 45, cfg);
        std::vector<int> draws;
        te->Frames(10);
        for (int i = 0; i < 20; ++i) draws.push_back(te.rt().rng.Range(0, 10000));
        // Game time is compared in whole microseconds: ten frames of 1/45 s come to about 222222.
        draws.push_back(int(te.rt().time.gameTime * 1e6));
        return draws;
    };
    EXPECT_EQ(run(7), run(7));
    // Both runs take the same time steps, so a difference must come from the random draws.
    EXPECT_NE(run(7), run(8));
}

TEST(Window, SmokeRendersThirtyFramesAndSavesAScreenshot) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display";
    std::string dir = MakeTempDir();
    std::string png = dir + "/shot.png";
    // The picture is asked for on the last frame of the run, so it must be saved before the
    // program exits.
    ASSERT_EQ(RunGame("--frames 30 --show-fps --screenshot 30:" + png + " --data-dir " + dir), 0);
    ASSERT_TRUE(fs::exists(png));
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr);
    // A fixed 32-bit format lets each pixel be compared as one integer, whatever the PNG held.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    const uint32_t* px = static_cast<const uint32_t*>(rgba->pixels);
    uint32_t first = px[0];
    bool varied = false;
    // Pitch is in bytes and may include padding, hence the division by 4 for the row step. The
    // break leaves one row only; the varied flag stops the outer loop.
    for (int y = 0; y < rgba->h && !varied; ++y)
        for (int x = 0; x < rgba->w; ++x)
            if (px[y * (rgba->pitch / 4) + x] != first) {
                varied = true;
                break;
            }
    EXPECT_TRUE(varied) << "the screenshot is one flat colour";
    EXPECT_GT(rgba->w, 100);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    fs::remove_all(dir);
}
