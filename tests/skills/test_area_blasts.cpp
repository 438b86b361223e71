// Area blasts on the test arena: the growing dome, the timed explosion, the multi-stroke box and
// the falling star, with the template defaults unless a case says otherwise.
#include "SkillTestSupport.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "skills/AreaBlasts.h"

using fighter::HitDataIndexName;
using fighter::UltimateSKillType;
using skilltest::BlowLog;
using H = HitDataIndexName;

namespace {

// Paths registered here stand in for asset prefabs, so a test can spawn them by name through the
// fighter's effect spawner. The tests read skill defaults through their results; the box's hit
// times and the star's speed and blast path are the settings made here.
void TestTemplates() {
    eng::Assets::RegisterTemplate("Test/Dome", [](eng::SceneObject& r) {
        r.Add<eng::CircleCollider2D>()->SetRadius(0.4f);
        r.Add<skills::KillSelf>();
    });
    eng::Assets::RegisterTemplate("Test/Explosion", [](eng::SceneObject& r) {
        r.Add<eng::CircleCollider2D>()->SetRadius(0.5f);  // world radius 10: the test reaches 20
        r.Add<skills::ExplosionSkill>();
    });
    eng::Assets::RegisterTemplate("Test/MultiHit", [](eng::SceneObject& r) {
        r.Add<eng::BoxCollider2D>()->SetSize({1.2f, 1.6f});
        // Three strokes 0.2 s apart. The multi-stroke test expects a lifetime of 0.6 s from this
        // list, 0.1 s past the last stroke, so changing the times moves that expectation too.
        r.Add<skills::DelayMultiHitSkill>()->HitCheckTime = {0.1f, 0.3f, 0.5f};
    });
    eng::Assets::RegisterTemplate("Test/Star", [](eng::SceneObject& r) {
        r.Add<eng::CircleCollider2D>()->SetRadius(0.3f);
        auto* star = r.Add<skills::StarDustSkill>();
        star->moveSpeed = 200;
        // The blast is looked up by path, so this string must match the name registered above for
        // the star to leave an ExplosionSkill behind.
        star->HitSkill = "Test/Explosion";
    });
}

class AreaBlasts : public skilltest::SkillFight {
protected:
    // The base SetUp must be called by hand because this override replaces it; without it no
    // fighters are spawned and a and b stay null.
    void SetUp() override {
        SkillFight::SetUp();
        TestTemplates();
    }
};

}  // namespace

TEST_F(AreaBlasts, TheDomeHitsTwiceSmallThenHardAndEndsTheUltimateAfterItsTimeHitOrNot) {
    struct Case {
        const char* name;
        bool onTheOpponent;
    };
    for (const Case c : {Case{"opponent inside", true}, Case{"nobody inside", false}}) {
        SCOPED_TRACE(c.name);
        // The move changes x and keeps B's own height, so B remains on the ground but 180 units
        // from A, who was spawned at -40.
        if (!c.onTheOpponent) b->GetTransform().SetPosition({140, b->GetTransform().Position().y, 0});
        Play(0.3f);
        // The projectile starts 0.02 s into the move. That delay counts in the measured duration,
        // because the clock is read before the ultimate is entered.
        GiveUltimate(a, "Test/Dome", c.onTheOpponent ? UltimateSKillType::Trap : UltimateSKillType::WaveBeam, 0.02f,
                     {0, 18, 0});
        BlowLog log(b);
        const double start = eng::Time::GameTime();
        EnterUltimate(a);
        // The log is passed in so that it is polled after each frame; a blow is seen as a drop in
        // hit points between two polls. The assertion also stops the test if the move has not
        // ended within 3 s.
        ASSERT_TRUE(Until([&] { return !InUltimate(a); }, 3, &log));
        const double took = eng::Time::GameTime() - start;
        EXPECT_GT(took, 1.0) << "the dome grows for its full second";
        EXPECT_LT(took, 1.4);
        if (c.onTheOpponent) {
            // Comparing the whole list fixes the number and the order of the hits: two small ones,
            // then the hard one.
            ASSERT_EQ(log.Entries(), (std::vector<H>{H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_0}));
            EXPECT_GE(log.blows[1].time - log.blows[0].time, 0.15);
        } else {
            EXPECT_TRUE(log.blows.empty());
        }
        Play(1.5f);  // the next case starts from a calm fight
        // Both cases share one fight, so B goes back to its spawn x after being pushed or moved
        // away.
        b->GetTransform().SetPosition({40, b->GetTransform().Position().y, 0});
    }
}

TEST_F(AreaBlasts, AnExplosionTestsOnceAtItsTimeWithItsDiameterAndGoesAtFive) {
    const eng::Bounds2D body = BodyBounds(b);
    // 15 units left of the hit box: outside the collider's radius (10), inside its diameter (20).
    const eng::Vec3 at{body.Min().x - 15, body.center.y, 0};
    BlowLog log(b);
    const double start = eng::Time::GameTime();
    // The reference turns false once the object is destroyed, which lets the test ask later
    // whether the blast is still there. A plain pointer would dangle.
    eng::Ref<skills::ExplosionSkill> blast = Launch<skills::ExplosionSkill>(a, "Test/Explosion", at);
    // Play runs int(0.9 * 45) + 1 = 41 frames, about 0.91 s, which stops just short of the hit
    // test at 1 s.
    Play(0.9f, &log);
    EXPECT_TRUE(log.blows.empty()) << "nothing before checkHitTime";
    // Another 91 frames bring the total to about 2.9 s. A second hit test in that span would add
    // an entry and break the comparison below.
    Play(2.0f, &log);
    ASSERT_EQ(log.Entries(), (std::vector<H>{H::ULTIMATE_MOVE_0}));
    // The tolerance of 0.05 s is a little over two frames of 1/45 s, since a blow can be noticed
    // no finer than frame by frame.
    EXPECT_NEAR(log.blows[0].time - start, 1.0, 0.05);
    EXPECT_TRUE(blast);
    ASSERT_TRUE(Until([&] { return !blast; }, 3));
    EXPECT_NEAR(eng::Time::GameTime() - start, 5.0, 0.1);
}

TEST_F(AreaBlasts, TheMultiStrokeBoxHitsAtItsTimesWithTheLastHitItsFlagsChoose) {
    struct Case {
        const char* name;
        bool big, stun, superCombo;
        std::vector<H> expected;
    };
    // The stun flag wins over the big one, as the second row shows with both set. The super combo
    // flag changes the earlier strokes as well as the last.
    const Case cases[] = {
        {"defaults: big last hit", true, false, false, {H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_0}},
        {"stun last hit", true, true, false, {H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_2}},
        {"stun without big", false, true, false, {H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_2}},
        {"neither flag", false, false, false, {H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_1, H::ULTIMATE_MOVE_1}},
        {"super combo", true, false, true, {H::SUPER_ATK_1, H::SUPER_ATK_1, H::SUPER_ATK_2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The centre is read again for each case because the blows of the previous case have
        // pushed B away.
        const eng::Vec2 centre = BodyCentre(b);
        // Place leaves the skill unstarted, so the flags and the follow target can be set before
        // StartSkill. Launch would start it with the defaults.
        auto* hits = Place<skills::DelayMultiHitSkill>(a, "Test/MultiHit", {centre.x, centre.y, 0});
        ASSERT_TRUE(hits);
        hits->BigHitAtLast = c.big;
        hits->HitStunAtLast = c.stun;
        hits->isHitSupperComboAtLast = c.superCombo;
        // It stays on B while the blows push B back.
        hits->FollowHitTarget(&b->Owner());
        eng::Ref<skills::DelayMultiHitSkill> alive(hits);
        BlowLog log(b);
        const double start = eng::Time::GameTime();
        hits->StartSkill(a);
        // The lifetime is already worked out when StartSkill returns, before any frame has run.
        EXPECT_FLOAT_EQ(hits->LifeTime(), 0.6f);
        ASSERT_TRUE(Until([&] { return !alive; }, 2, &log));
        EXPECT_NEAR(eng::Time::GameTime() - start, 0.6, 0.06);
        EXPECT_EQ(log.Entries(), c.expected);
        // The expected times are 0.1, 0.3 and 0.5 s. The loop is bounded by the log's size too, so
        // a missing blow fails the list comparison above without reading past the end.
        for (size_t i = 0; i < log.blows.size() && i < 3; ++i)
            EXPECT_NEAR(log.blows[i].time - start, 0.1 + 0.2 * double(i), 0.05);
        Play(1.5f);
    }
}

TEST_F(AreaBlasts, TheMultiStrokeBoxKeepsItsOffsetFromTheFighterItFollows) {
    const eng::Vec2 centre = BodyCentre(b);
    auto* hits = Place<skills::DelayMultiHitSkill>(a, "Test/MultiHit", {centre.x - 4, centre.y + 3, 0});
    ASSERT_TRUE(hits);
    hits->FollowHitTarget(&b->Owner());
    hits->StartSkill(a);
    eng::Ref<skills::DelayMultiHitSkill> alive(hits);
    const float x0 = b->GetTransform().Position().x;
    // Twenty frames are about 0.44 s, less than the box's 0.6 s, and they take in the strokes at
    // 0.1 and 0.3 s.
    for (int i = 0; i < 20 && alive; ++i) {
        Frame();
        if (!alive) break;
        const eng::Vec3 d = alive->GetTransform().Position() - b->GetTransform().Position();
        // The offset is fixed by the positions at the start. If the hit box were centred on B's
        // own x, the box would stay 4 units to the left of B however far B is pushed.
        EXPECT_NEAR(d.x, centre.x - 4 - x0, 0.01f);
    }
    // Without this check the offset test would also pass for a box that stands still beside a
    // fighter that never moved.
    EXPECT_NE(b->GetTransform().Position().x, x0) << "the blows pushed B";
}

TEST_F(AreaBlasts, WithoutHitTimesOrAnimationTheBoxLastsItsFallbackLifetime) {
    auto* hits = Place<skills::DelayMultiHitSkill>(a, "Test/MultiHit", {0, 60, 0});
    ASSERT_TRUE(hits);
    // The list must be emptied before StartSkill, which sets the lifetime from it.
    hits->HitCheckTime.clear();
    eng::Ref<skills::DelayMultiHitSkill> alive(hits);
    const double start = eng::Time::GameTime();
    hits->StartSkill(a);
    ASSERT_TRUE(Until([&] { return !alive; }, 3));
    EXPECT_NEAR(eng::Time::GameTime() - start, 1.0, 0.06);
}

TEST_F(AreaBlasts, AFallingStarHitsTheFirstFighterOnceOrLandsAndLeavesItsBlastWhereItStopped) {
    struct Case {
        const char* name;
        eng::Vec3 from;
        eng::Vec3 aim;
        bool hitsDirectly;
    };
    const Case cases[] = {
        {"meets the opponent", {-10, 60, 0}, {0, 16, 0}, true},
        {"lands short", {-10, 60, 0}, {-60, -30, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* star = Place<skills::StarDustSkill>(a, "Test/Star", c.from);
        ASSERT_TRUE(star);
        star->targetOffset = c.aim;
        eng::Ref<skills::StarDustSkill> alive(star);
        BlowLog log(b);
        star->StartSkill(a);
        // The last position is kept outside the star because its transform is gone by the time the
        // wait ends.
        eng::Vec3 last = star->GetTransform().Position();
        ASSERT_TRUE(Until(
            [&] {
                if (alive) last = alive->GetTransform().Position();
                return !alive;
            },
            3, &log));
        auto blasts = skilltest::AllLive<skills::ExplosionSkill>();
        // Exactly one blast can be expected in the second case because the first case ends with a
        // 5.5 s wait, longer than the explosion's 5 s life.
        ASSERT_EQ(blasts.size(), 1u);
        // At 200 units a second the star covers about 4.4 units in a frame, and the last position
        // noted can be a frame old. The limit of 8 allows for less than two frames.
        EXPECT_LT((blasts[0]->GetTransform().Position() - last).Length(), 8.f) << "the blast is where the star stopped";
        if (c.hitsDirectly) {
            ASSERT_FALSE(log.blows.empty());
            EXPECT_EQ(log.blows[0].entry, H::ULTIMATE_MOVE_1);
        } else {
            // Polling stopped when the star vanished, so a later hit by the blast is not in this
            // log.
            EXPECT_TRUE(log.blows.empty());
            EXPECT_LE(last.y, 12.f);
        }
        Play(5.5f);  // the blast is gone
    }
}
