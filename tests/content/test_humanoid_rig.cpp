// The shared fighter rig (rigs/Humanoid.json, written by tools/rigs/make_humanoid.py):
// it loads and packs, carries every animation the fighter states play, strikes only at the
// blow moments of the melee moves, and has a distinct skin for every fighter and power level.
// The showcase test draws the roster and film strips of the animations into PNGs.
#include "TestPaths.h"
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../TestEngine.h"
#include "engine/core/Files.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera2D.h"
#include "engine/render/RigRenderer.h"
#include "engine/skeleton/Rig.h"
#include "engine/skeleton/RigPack.h"
#include "engine/skeleton/SkeletonData.h"

namespace {

using testing_support::MakeTempDir;

// The order carries meaning for the showcase: each fighter's base skin comes first and its power
// levels follow in rising order. ShowcaseShots also counts on 24 base skins, the names without
// "_power". A new skin has to keep to this pattern.
const std::vector<std::string> kSkins = {
    "ayla", "ayla_power1", "ayla_power2", "brask", "brask_power1", "corvin",
    "corvin_power1", "corvin_power2", "dov", "dov_power1", "grub", "grub_power1",
    "hesper", "hesper_power1", "hesper_power2", "ikaro", "ikaro_power1", "ikaro_power2",
    "juno", "juno_power1", "kestrel", "kestrel_power1", "lin", "lin_power1",
    "lin_power2", "mara", "mara_power1", "mordecai", "mordecai_power1", "mordecai_power2",
    "nix", "nix_power1", "orla", "orla_power1", "orla_power2", "oskar",
    "oskar_power1", "pell", "pell_power1", "pip", "pip_power1", "quint",
    "quint_power1", "rasmus", "rasmus_power1", "suri", "suri_power1", "suri_power2",
    "tamsin", "tamsin_power1", "tovi", "tovi_power1", "vela", "vela_power1",
    "vela_power2", "zorath", "zorath_power1", "zorath_power2",
};

// Names that must be present. The rig may hold more, and the strike test walks those too.
const std::vector<std::string> kAnimations = {
    "basic_anim/idle", "basic_anim/jump", "basic_anim/run", "basic_anim/run_back", "basic_anim/guard",
    "basic_anim/guard_success", "attack_basic/counter_prepare", "attack_basic/counter",
    "attack_basic/attack_basic_01", "attack_basic/attack_basic_02", "attack_basic/attack_basic_03",
    "attack_basic/attack_basic_04", "basic_anim/hit_01", "basic_anim/hit_02", "basic_anim/stun",
    "basic_anim/hit_knock", "basic_anim/die", "basic_anim/victory_01", "basic_anim/victory_02",
    "basic_anim/victory_03", "basic_anim/charge", "basic_anim/teleport_in", "basic_anim/teleport_out",
    "attack_basic/basic_attack_03", "attack_basic/attack_combo", "fireball_attack_01", "fireball_attack_02",
    "ultimate_skill_start",
};

// The melee moves: the blow must land before the earliest change time of every combo step that
// plays the animation (steps 0 and 2 pick 01 or 03, step 1 plays 02, step 3 plays 04), and the
// swing must be over by the step's end time.
struct Strike {
    const char* name;
    // In seconds. Each event must come strictly before this time, and the clip itself must last
    // longer than it.
    float eventBefore;
    // The longest the clip may last, in seconds; a clip of exactly this length still passes.
    float maxDuration;
};
// For attack_basic_04, events must fall after 0 and before 0.45 s, and the clip must last more
// than 0.45 s and at most 0.70 s. An animation not listed here may carry no event at all, so a new
// striking move needs its own row.
const Strike kStrikes[] = {
    {"attack_basic/attack_basic_01", 0.25f, 0.45f},
    {"attack_basic/attack_basic_02", 0.25f, 0.45f},
    {"attack_basic/attack_basic_03", 0.25f, 0.45f},
    {"attack_basic/attack_basic_04", 0.45f, 0.70f},
    {"attack_basic/counter", 0.25f, 1.0f},
};

// Reads the JSON source through a path relative to the tests folder, so the tests see edits to the
// rig without a packing step.
std::string RigText() { return eng::Files::ReadAll(std::string(testing_support::TestsDir()) + "/../rigs/Humanoid.json"); }

// Uses EXPECT because gtest's fatal ASSERT macros only work in functions that return void. The
// failure is recorded with its reason, and the caller must still stop on null.
std::shared_ptr<eng::SkeletonData> LoadRig() {
    std::string why;
    auto d = eng::SkeletonData::FromJsonText(RigText(), &why);
    EXPECT_NE(d, nullptr) << why;
    return d;
}

}  // namespace

// The rig takes two routes from the same text, parsed directly and packed then read back, and both
// must end in the same bytes.
TEST(HumanoidRig, LoadsPacksAndReloadsIdentically) {
    auto d = LoadRig();
    ASSERT_NE(d, nullptr);
    std::string why;
    EXPECT_TRUE(d->Validate(&why)) << why;
    auto packed = eng::RigPack::Pack(RigText(), {}, &why);
    ASSERT_TRUE(packed.has_value()) << why;
    auto back = eng::SkeletonData::FromBinary(*packed, &why);
    ASSERT_NE(back, nullptr) << why;
    // Reading the pack and writing it again must change nothing; the next line asks the same of
    // the data that came straight from JSON.
    EXPECT_EQ(back->ToBinary(), *packed);
    EXPECT_EQ(d->ToBinary(), *packed);
    // The counts cover what the bytes cannot: if the binary form dropped a skin each time it was
    // written, both byte comparisons would still agree.
    EXPECT_EQ(back->bones.size(), d->bones.size());
    EXPECT_EQ(back->skins.size(), d->skins.size());
    EXPECT_EQ(back->animations.size(), d->animations.size());
}

// Goes through the rig in two directions. First each required name is looked up in it, then every
// animation it holds is checked against the strike table, so an event on a clip nobody listed is
// caught as well.
TEST(HumanoidRig, HasEveryAnimationAndStrikesOnlyAtTheBlows) {
    auto d = LoadRig();
    ASSERT_NE(d, nullptr);
    for (const auto& name : kAnimations) {
        const eng::Animation* a = d->FindAnimation(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_GT(a->duration, 0.1f) << name;
    }
    std::map<std::string, Strike> strikes;
    for (const Strike& s : kStrikes) strikes[s.name] = s;
    for (const auto& a : d->animations) {
        auto it = strikes.find(a.name);
        if (it == strikes.end()) {
            EXPECT_TRUE(a.events.empty()) << a.name << " would start a melee hit test";
            continue;
        }
        ASSERT_FALSE(a.events.empty()) << a.name << " never lands its blow";
        // A move may strike once or twice, not more.
        EXPECT_LE(a.events.size(), 2u) << a.name;
        for (const auto& e : a.events) {
            EXPECT_GT(e.time, 0.0f) << a.name;
            // For attack_basic_01 with its limit of 0.25 s, an event at 0.12 s passes and one at
            // exactly 0.25 s fails.
            EXPECT_LT(e.time, it->second.eventBefore) << a.name << ": the blow must come before the change time";
        }
        EXPECT_LE(a.duration, it->second.maxDuration) << a.name << " outlasts its combo step";
        EXPECT_GT(a.duration, it->second.eventBefore) << a.name << " ends before its input window opens";
    }
}

// Compares colours alone. Two skins that differ only in shapes or proportions count as the same
// here and fail.
TEST(HumanoidRig, EverySkinExistsAndLooksDifferent) {
    auto d = LoadRig();
    ASSERT_NE(d, nullptr);
    // Maps the full colour list of a skin to the first skin that had it, so a clash can name both.
    std::map<std::vector<uint32_t>, std::string> seen;
    for (const auto& name : kSkins) {
        const eng::SkinData* s = d->FindSkin(name);
        ASSERT_NE(s, nullptr) << name;
        std::vector<uint32_t> colours;
        for (size_t i = 0; i < d->slots.size(); ++i) {
            const eng::Color* c = s->FindColor(int(i));
            // A slot the skin leaves alone takes the rig's own colour. This gives each list the
            // same length and compares what is really seen, not just what the skin overrides.
            eng::Color col = c ? *c : d->slots[i].color;
            // Rounds each channel to the nearest of 256 steps, so 0.5 becomes 128. Differences too
            // small to show on screen do not make two skins distinct.
            for (float v : {col.r, col.g, col.b, col.a}) colours.push_back(uint32_t(v * 255.0f + 0.5f));
        }
        auto [it, fresh] = seen.emplace(colours, name);
        EXPECT_TRUE(fresh) << name << " has the same colours as " << it->second;
    }
}

// Plays real animations in a running engine and measures where the markers end up, since a marker
// can exist and still be attached to the wrong place.
TEST(HumanoidRig, MarksFistsAndFeetAsHitPointsAndKeepsEffectPoints) {
    testing_support::TestEngine te;
    te->Frame();  // the first frame opens the start scene
    auto d = LoadRig();
    ASSERT_NE(d, nullptr);
    eng::SceneObject* holder = eng::SceneObject::Create("AnimatorHolder");
    eng::SceneObject* obj = eng::SceneObject::Create("Humanoid", holder);
    // The distances checked below are in world units at this scale: a head at 32 units is 1.6 in
    // the rig's own units.
    obj->GetTransform().SetLocalScale({20, 20, 20});
    auto* rig = obj->Add<eng::Rig>();
    ASSERT_TRUE(rig->SetData(d));
    ASSERT_TRUE(rig->GetSkeleton()->SetSkin("tovi"));
    std::vector<eng::Transform*> hits;
    // The hit points share one name and collapse to a single entry in this set, which is why their
    // transforms are collected separately and counted there.
    std::set<std::string> names;
    for (eng::Transform* c : obj->GetTransform().Children()) {
        names.insert(c->Object().Name());
        if (c->Object().Name() == "GameHitPoint") hits.push_back(c);
    }
    ASSERT_EQ(hits.size(), 4u);
    for (const char* fx : {"fx_hand_r", "fx_hand_l", "fx_chest", "fx_head", "fx_ground"})
        EXPECT_TRUE(names.count(fx)) << fx;

    // In the jab's blow the farthest marker is a fist well in front of the fighter, and the
    // stance stands on the rig's floor (y = 0) with the head about 32 units up.
    auto farthest = [&] {
        // Takes the largest sideways distance from world x = 0, on either side, so it does not
        // matter which limb reaches out or which way the fighter faces.
        float best = 0;
        for (auto* h : hits) best = std::max(best, std::abs(h->Position().x));
        return best;
    };
    te->Frames(2);
    float idleReach = farthest();
    EXPECT_LT(idleReach, 10.0f);
    rig->SetAnimation(0, "attack_basic/attack_basic_01", false);
    // 0.12 s for this move and 0.16 s for the next are the blow times ShowcaseShots uses too.
    // Retiming a blow in the rig means changing both places.
    te->RunFor(0.12);
    EXPECT_GT(farthest(), 11.0f);
    EXPECT_LT(farthest(), 16.0f);
    rig->SetAnimation(0, "attack_basic/attack_basic_02", false);
    te->RunFor(0.16);
    EXPECT_GT(farthest(), 13.0f);
    // Back to idle before measuring the head, because the attack pose would shift it.
    rig->SetAnimation(0, "basic_anim/idle", true);
    te->Frames(1);
    eng::Vec3 head = rig->BoneWorldPosition("fx_head");
    EXPECT_GT(head.y, 29.0f);
    EXPECT_LT(head.y, 35.0f);
}

// ---------------------------------------------------------------------------------------------
// Showcase (needs a display; run under xvfb-run). Set KICLASH_SHOWCASE_DIR to keep the PNGs.

namespace {

struct Shot {
    std::string file;
    // rows of (skin, animation, time)
    struct Cell {
        std::string skin, anim;
        // Zero or more is a time in seconds. A negative value -i asks for the point i/9 of the way
        // through the clip, whose length is not known until the rig is loaded.
        float time;
    };
    std::vector<std::vector<Cell>> rows;
};

// Only describes the pictures; nothing is drawn or loaded here. The drawing test needs the list
// before the engine starts, as the number of shots and their file names go into the engine's
// configuration.
std::vector<Shot> ShowcaseShots() {
    std::vector<std::string> base;
    for (const auto& s : kSkins)
        if (s.find("_power") == std::string::npos) base.push_back(s);
    std::vector<Shot> shots;
    Shot lineup{"lineup.png", {}};
    for (int r = 0; r < 2; ++r) {
        std::vector<Shot::Cell> row;
        // Row 0 takes base skins 0 to 11 and row 1 takes 12 to 23, starting with "nix".
        for (int i = 0; i < 12; ++i) row.push_back({base[size_t(r * 12 + i)], "basic_anim/idle", 0.0f});
        lineup.rows.push_back(row);
    }
    const char* attacks[] = {"attack_basic/attack_basic_01", "attack_basic/attack_basic_02",
                             "attack_basic/attack_basic_03", "attack_basic/attack_basic_04"};
    // Runs parallel to the attacks array: entry k is the moment shown for attack k.
    const float blows[] = {0.12f, 0.16f, 0.16f, 0.28f};
    std::vector<Shot::Cell> fight;
    // Takes every second fighter and cycles through the four attacks. For i = 5 that is base[10],
    // "mara", in attack_basic_02 at 0.16 s.
    for (int i = 0; i < 12; ++i) fight.push_back({base[size_t(i * 2)], attacks[i % 4], blows[i % 4]});
    lineup.rows.push_back(fight);
    std::vector<Shot::Cell> power;
    for (const auto& s : kSkins)
        if (s.find("_power") != std::string::npos && power.size() < 12) power.push_back({s, "basic_anim/idle", 0.0f});
    lineup.rows.push_back(power);
    shots.push_back(lineup);
    // Starts with one empty row in the braces, which the loop needs because it writes to rows[0].
    auto closeup = [&](const std::string& file, const std::vector<std::string>& skins, const char* anim, float t) {
        Shot s{file, {{}}};
        for (const auto& k : skins) s.rows[0].push_back({k, anim, t});
        shots.push_back(s);
    };
    closeup("closeup_roster.png", {"tovi", "quint", "dov", "zorath", "hesper"}, "basic_anim/idle", 0.0f);
    closeup("closeup_power.png", {"vela", "vela_power1", "vela_power2", "orla_power2", "grub"}, "basic_anim/idle",
            0.3f);
    closeup("closeup_shapes.png", {"pip", "tovi", "zorath", "brask", "corvin", "tamsin"}, "basic_anim/idle", 0.0f);
    // The whole roster at its first and its last power level, a column each.
    Shot levels{"roster_levels.png", {}};
    // Each half adds two rows, the first levels above the last ones, so a fighter's two looks
    // stand in the same column.
    for (int half = 0; half < 2; ++half) {
        std::vector<Shot::Cell> first, last;
        for (int i = 0; i < 12; ++i) {
            const std::string& f = base[size_t(half * 12 + i)];
            // Later matches overwrite earlier ones, so the last listed power level wins: "ayla"
            // ends as "ayla_power2". A fighter with no power skin would keep its base look.
            std::string top = f;
            for (const auto& s : kSkins)
                if (s.rfind(f + "_power", 0) == 0) top = s;
            first.push_back({f, "basic_anim/idle", 0.0f});
            last.push_back({top, "basic_anim/idle", 0.0f});
        }
        levels.rows.push_back(first);
        levels.rows.push_back(last);
    }
    shots.push_back(levels);

    // Makes one row per animation with ten poses from start to end. The negative times run from 0
    // to -9 and are turned into seconds when the shot is drawn.
    auto strip = [&](const std::string& file, const std::vector<std::pair<std::string, std::string>>& anims) {
        Shot s{file, {}};
        for (const auto& [skin, anim] : anims) {
            std::vector<Shot::Cell> row;
            for (int i = 0; i < 10; ++i) row.push_back({skin, anim, -float(i)});  // negative: fraction i/9
            s.rows.push_back(row);
        }
        shots.push_back(s);
    };
    strip("strip_attacks.png", {{"tovi", "attack_basic/attack_basic_01"},
                                {"mara", "attack_basic/attack_basic_02"},
                                {"suri", "attack_basic/attack_basic_03"},
                                {"vela", "attack_basic/attack_basic_04"},
                                {"lin", "attack_basic/counter_prepare"},
                                {"ikaro", "attack_basic/counter"}});
    strip("strip_moves.png", {{"oskar", "basic_anim/run"},
                              {"pell", "basic_anim/run_back"},
                              {"kestrel", "basic_anim/jump"},
                              {"grub", "basic_anim/guard"},
                              {"nix", "basic_anim/guard_success"},
                              {"juno", "basic_anim/idle"}});
    strip("strip_hits.png", {{"dov", "basic_anim/hit_01"},
                             {"rasmus", "basic_anim/hit_02"},
                             {"quint", "basic_anim/stun"},
                             {"corvin", "basic_anim/hit_knock"},
                             {"brask", "basic_anim/die"},
                             {"tamsin", "attack_basic/basic_attack_03"}});
    strip("strip_skills.png", {{"ayla_power1", "basic_anim/charge"},
                               {"hesper", "basic_anim/teleport_in"},
                               {"hesper", "basic_anim/teleport_out"},
                               {"mordecai", "fireball_attack_01"},
                               {"zorath_power2", "fireball_attack_02"},
                               {"orla_power2", "ultimate_skill_start"}});
    strip("strip_extra.png", {{"pip", "basic_anim/victory_01"},
                              {"orla", "basic_anim/victory_02"},
                              {"juno", "basic_anim/victory_03"},
                              {"suri_power2", "attack_basic/attack_combo"},
                              {"lin_power2", "basic_anim/idle"},
                              {"vela_power2", "basic_anim/run"}});
    return shots;
}

}  // namespace

// Each shot is laid out as a grid of frozen rigs, drawn for three frames and captured on the
// middle one. The rigs are reused from shot to shot, so whatever a cell depends on must be set
// again each time.
TEST(HumanoidRigShowcase, DrawsTheRosterAndFilmStrips) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    const char* keep = std::getenv("KICLASH_SHOWCASE_DIR");
    std::string dir = keep && *keep ? std::string(keep) : MakeTempDir("kiclash-showcase");
    std::filesystem::create_directories(dir);

    auto shots = ShowcaseShots();
    eng::EngineConfig cfg;
    cfg.headless = false;
    cfg.followWindowFocus = false;  // other tests share the display
    cfg.screenWidth = 1600;
    cfg.screenHeight = 1000;
    cfg.windowTitle = "Humanoid rig showcase";
    // Counting the opening frame as 1, shot 0 is on screen in frames 2 to 4 and captured on 3,
    // shot 1 in frames 5 to 7 and captured on 6. The step of 3 must match the three frames run per
    // shot below.
    for (size_t i = 0; i < shots.size(); ++i) cfg.screenshots.push_back({uint64_t(3 + 3 * i), dir + "/" + shots[i].file});
    testing_support::TestEngine te(testing_support::AsConfigured{}, cfg);
    eng::Engine& engine = *te;
    if (engine.IsHeadless()) GTEST_SKIP() << "no window";

    engine.Frame();  // the first frame opens the start scene
    auto d = LoadRig();
    ASSERT_NE(d, nullptr);
    eng::SceneObject* camObj = eng::SceneObject::Create("Camera");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->Add<eng::Camera2D>();
    cam->backgroundColor = eng::Color::Hex(0x6fa8d8);
    cam->backgroundBottomColor = eng::Color::Hex(0xe8d8b0);

    std::vector<eng::Rig*> pool;
    // The pool must cover the largest shot, as cells take rigs from it without a bounds check.
    // Strips need 6 x 10 = 60, the line-up and the level sheet 4 x 12 = 48 each.
    for (int i = 0; i < 72; ++i) {
        eng::SceneObject* o = eng::SceneObject::Create("Fighter" + std::to_string(i));
        auto* rig = o->Add<eng::Rig>();
        o->Add<eng::RigRenderer>();
        ASSERT_TRUE(rig->SetData(d));
        // Stops the rig's own clock, so the frames drawn for a shot do not move the pose that is
        // set by hand below.
        rig->timeScale = 0;
        pool.push_back(rig);
    }

    for (size_t s = 0; s < shots.size(); ++s) {
        const Shot& shot = shots[s];
        size_t cols = 0;
        for (const auto& r : shot.rows) cols = std::max(cols, r.size());
        const float cellW = 1.25f, cellH = 2.05f;
        float width = cellW * float(cols), height = cellH * float(shot.rows.size());
        // This is half the height of the view, so the width is converted through the 1600 x 1000
        // window. Twelve columns and four rows measure 15 by 8.2; the width asks for 4.6875, the
        // height for 4.1, and the larger plus the margin gives 4.8375. A new window size must be
        // changed here too.
        cam->orthographicSize = std::max(height * 0.5f, width * 0.5f * 1000.0f / 1600.0f) + 0.15f;
        // Rows run downwards from y = 0, which puts the middle of the grid at a negative y.
        camObj->GetTransform().SetPosition({width * 0.5f, -height * 0.5f + 0.1f, -10});
        size_t used = 0;
        for (size_t r = 0; r < shot.rows.size(); ++r)
            for (size_t c = 0; c < shot.rows[r].size(); ++c) {
                const auto& cell = shot.rows[r][c];
                eng::Rig* rig = pool[used++];
                rig->Owner().SetActive(true);
                // Centres the fighter in its column and sets its floor just above the bottom of
                // the cell; in row 0 that is y = -1.9. The dying pose is moved 0.25 to the right.
                rig->Owner().GetTransform().SetPosition(
                    {cellW * (float(c) + 0.5f) - (cell.anim.find("die") != std::string::npos ? -0.25f : 0.0f),
                     -cellH * float(r + 1) + 0.15f, 0});
                ASSERT_TRUE(rig->GetSkeleton()->SetSkin(cell.skin)) << cell.skin;
                // A reused rig can still hold slot changes from the clip it showed in the last
                // shot, so the slots are reset after the new skin is on.
                rig->GetSkeleton()->SetSlotsToSetupPose();
                eng::TrackEntry* e = rig->SetAnimation(0, cell.anim, false);
                ASSERT_NE(e, nullptr) << cell.anim;
                // For -3 this is a third of the clip, and for -9 it is 99.9 percent of it, which
                // keeps the last pose just inside the clip's end.
                e->trackTime = cell.time >= 0 ? cell.time : e->Duration() * (-cell.time / 9.0f) * 0.999f;
                // The update passes no time and only takes in the new track time. The pose is then
                // applied to the bones, and their world transforms are worked out last because
                // they depend on it.
                rig->State()->Update(0);
                rig->State()->Apply(*rig->GetSkeleton());
                rig->GetSkeleton()->UpdateWorldTransform();
            }
        // Hides rigs left over from a bigger shot: a close-up of five after the line-up would
        // otherwise keep 43 old fighters in the scene.
        for (size_t i = used; i < pool.size(); ++i) pool[i]->Owner().SetActive(false);
        engine.Frames(3);
    }
    for (const auto& shot : shots) {
        std::string path = dir + "/" + shot.file;
        // Checked once all shots have had their frames, so one missing picture does not stop the
        // others from being drawn.
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        if (!keep) std::filesystem::remove(path);
    }
    if (!keep) std::filesystem::remove_all(dir);
}
