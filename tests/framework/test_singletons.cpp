/*
 * Checks three ways of reaching a single instance: a plain object made once per engine, a scene
 * component found or created on lookup, and a component that registers itself. Each test builds
 * its own TestEngine first, because instances belong to the running engine and must not carry over
 * between tests. Destruction goes through eng::Destroy, and te->Frame() then lets the engine run a
 * frame, so the checks on either side tell immediate effects from later ones.
 */
#include <gtest/gtest.h>

#include "../TestEngine.h"
#include "engine/core/SceneObject.h"
#include "framework/ManualSingletonMono.h"
#include "framework/Singleton.h"
#include "framework/SingletonMono.h"
#include "framework/TimeServer.h"

namespace {

struct PlainManager : framework::Singleton<PlainManager> {
    int value = 0;
};

class ToolBox : public framework::SingletonMono<ToolBox> {};
// FancyToolBox inherits I() from SingletonMono<ToolBox>, so its own cache is reached only by
// naming SingletonMono<FancyToolBox> in full, as the tests below do.
class FancyToolBox : public ToolBox {};

class Registrar : public framework::ManualSingletonMono<Registrar> {};

class HudPanel : public framework::SingletonUI<HudPanel> {};

}  // namespace

TEST(Singleton, OneInstancePerEngine) {
    {
        testing_support::TestEngine te;
        PlainManager& a = PlainManager::I();
        // Marks this instance, so reading 0 under the second engine shows that another object was
        // made. The inner block ends the first engine before the second starts.
        a.value = 7;
        EXPECT_EQ(&PlainManager::I(), &a);
        EXPECT_EQ(&framework::Singleton<PlainManager>::instance(), &a);
    }
    testing_support::TestEngine te;
    // A new engine starts from a clean world.
    EXPECT_EQ(PlainManager::I().value, 0);
}

TEST(SingletonMono, CreatesOneNamedObjectAndCachesIt) {
    testing_support::TestEngine te;
    EXPECT_FALSE(ToolBox::IsInstanceValid());
    ToolBox* box = ToolBox::I();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Owner().Name(), "[@ToolBox]");
    EXPECT_TRUE(ToolBox::IsInstanceValid());
    EXPECT_EQ(ToolBox::I(), box);
    EXPECT_EQ(te.rt().Objects().LiveObjectCount(), 1u);

    // Destroyed: absent until looked up again, then made afresh.
    eng::Destroy(&box->Owner());
    EXPECT_FALSE(ToolBox::IsInstanceValid());
    te->Frame();
    EXPECT_FALSE(ToolBox::IsInstanceValid());
    // The new pointer is not compared with box, since a reused address would prove nothing; being
    // alive and the sole object is what counts.
    ToolBox* again = ToolBox::I();
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(again->IsAlive());
    EXPECT_EQ(te.rt().Objects().LiveObjectCount(), 1u);
}

TEST(SingletonMono, FindsExistingComponentOnlyWhenLookedUp) {
    testing_support::TestEngine te;
    eng::SceneObject* inactive = eng::SceneObject::Create("Hidden");
    // This copy is added before the active one, so a search that ignored the active flag could
    // return it instead of fancy.
    inactive->Add<FancyToolBox>();
    inactive->SetActive(false);
    eng::SceneObject* obj = eng::SceneObject::Create("Boxes");
    FancyToolBox* fancy = obj->Add<FancyToolBox>();

    // Never searches before the first lookup.
    EXPECT_FALSE(ToolBox::IsInstanceValid());
    EXPECT_FALSE(framework::SingletonMono<FancyToolBox>::IsInstanceValid());
    // The first active component, also through a base type; each type argument caches apart.
    EXPECT_EQ(ToolBox::I(), fancy);
    EXPECT_FALSE(framework::SingletonMono<FancyToolBox>::IsInstanceValid());
    EXPECT_EQ(framework::SingletonMono<FancyToolBox>::I(), fancy);
    // Both objects were made by the test; a lookup that missed them would have created a third.
    EXPECT_EQ(te.rt().Objects().LiveObjectCount(), 2u);
}

TEST(SingletonUI, AnInterfaceComponentLookedUpLikeAManagerWithItsOwnCache) {
    testing_support::TestEngine te;
    HudPanel* hud = HudPanel::I();
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(dynamic_cast<framework::BaseUIComp*>(hud), nullptr);
    EXPECT_EQ(hud->Owner().Name(), "[@HudPanel]");
    EXPECT_EQ(HudPanel::I(), hud);
    // The component base caches apart: it is not valid until it looks up itself, then finds it.
    EXPECT_FALSE(framework::SingletonMono<HudPanel>::IsInstanceValid());
    EXPECT_EQ(framework::SingletonMono<HudPanel>::I(), hud);
    EXPECT_EQ(te.rt().Objects().LiveObjectCount(), 1u);
    eng::Destroy(&hud->Owner());
    EXPECT_FALSE(HudPanel::IsInstanceValid());
}

TEST(ManualSingletonMono, FirstCopyWinsAndDestroyClearsOnlyItsOwn) {
    testing_support::TestEngine te;
    // Here I() returns null instead of creating an object, so callers must handle an absent
    // instance.
    EXPECT_EQ(Registrar::I(), nullptr);
    EXPECT_FALSE(Registrar::IsInstanceValid());

    Registrar* first = eng::SceneObject::Create("First")->Add<Registrar>();
    Registrar* second = eng::SceneObject::Create("Second")->Add<Registrar>();
    EXPECT_EQ(Registrar::I(), first);

    // The second copy never held the slot, so destroying it must not empty the slot; an
    // unconditional clear would make the next lookup null.
    eng::Destroy(&second->Owner());
    te->Frame();
    EXPECT_EQ(Registrar::I(), first);

    // Added while first holds the slot, so it is passed over and is not promoted when first goes.
    Registrar* third = eng::SceneObject::Create("Third")->Add<Registrar>();
    EXPECT_EQ(Registrar::I(), first);
    eng::Destroy(&first->Owner());
    EXPECT_FALSE(Registrar::IsInstanceValid());  // destroyed counts as absent at once
    te->Frame();
    EXPECT_EQ(Registrar::I(), nullptr);  // the third copy lives on unregistered
    EXPECT_TRUE(third->IsAlive());

    // An inactive object registers when it is first activated (its creation hook runs then).
    eng::SceneObject* late = eng::SceneObject::Create("Late");
    late->SetActive(false);
    Registrar* lateOne = late->Add<Registrar>();
    EXPECT_EQ(Registrar::I(), nullptr);
    late->SetActive(true);
    EXPECT_EQ(Registrar::I(), lateOne);
}

TEST(TimeServer, TrustedDeviceClock) {
    auto clock = std::make_shared<eng::ManualClock>(1'700'000'000'000);
    eng::EngineConfig cfg;
    cfg.clock = clock;
    testing_support::TestEngine te(1.0 / 30, cfg);
    EXPECT_FALSE(framework::TimeServer::IsInstanceValid());
    EXPECT_TRUE(framework::TimeServer::IsServerTime());
    EXPECT_EQ(framework::TimeServer::CurrentDateTime(), 1'700'000'000'000);
    // 86,400,000 ms is 24 hours, so 1,700,000,000,000 becomes 1,699,913,600,000. The test keeps
    // its own pointer to the clock to move it while the engine runs.
    clock->Advance(-86'400'000);  // the device clock moved back a day: no correction
    EXPECT_EQ(framework::TimeServer::CurrentDateTime(), 1'699'913'600'000);

    auto* server = eng::SceneObject::Create("Time")->Add<framework::TimeServer>();
    EXPECT_EQ(framework::TimeServer::I(), server);
}
