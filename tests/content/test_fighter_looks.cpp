// Every fighter of the shipped table wears a look of its own at every power level: its data
// names a rig and a skin that load, no two fighters share a look or a pair of ki colours, each
// higher level looks different from the one below it, and a power-up in a fight puts it on.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../core/ProfileWorld.h"
#include "../fighter/FighterTestSupport.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "engine/skeleton/Rig.h"
#include "engine/skeleton/SkeletonData.h"
#include "fighter/CharacterInfo.h"

namespace {

int Byte(float v) { return int(std::lround(v * 255)); }

void Put(std::ostringstream& o, eng::Color c) { o << Byte(c.r) << ',' << Byte(c.g) << ',' << Byte(c.b) << ',' << Byte(c.a) << ';'; }

// Everything a skin changes of the rig: its shapes, its slot colours, its proportions.
std::string LookOf(const eng::SkeletonData& rig, const eng::SkinData& skin) {
    std::ostringstream o;
    o.precision(4);
    for (const auto& e : skin.attachments) {
        const eng::AttachmentData& a = e.attachment;
        o << e.slot << a.name << int(a.kind) << a.x << a.y << a.rotation << a.length << a.radius << a.radius2 << a.rx
          << a.ry;
        for (eng::Vec2 p : a.points) o << p.x << p.y;
        o << '|';
    }
    for (size_t i = 0; i < rig.slots.size(); ++i) {
        const eng::Color* c = skin.FindColor(int(i));
        Put(o, c ? *c : rig.slots[i].color);
    }
    for (const auto& b : skin.bones) o << b.bone << b.setup.x << b.setup.y << b.setup.scaleX << b.setup.scaleY << '|';
    return o.str();
}

}  // namespace

TEST(FighterLooks, EveryFighterAndLevelWearsItsOwnLook) {
    profile_test::World world;
    world.LoadTables();
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->records.size(), 24u);
    std::map<std::string, std::string> looks;     // base look -> fighter
    std::map<std::string, std::string> kiPairs;   // ki colours -> fighter
    for (const auto& record : table->records) {
        std::string below;
        for (const std::string& level : record.GetLevelData()) {
            eng::Ref<fighter::CharacterInfo> info = fighter::CharacterInfo::Load(level);
            ASSERT_TRUE(info) << level;
            auto rig = eng::SkeletonData::FromAssets(info->animatorController);
            ASSERT_NE(rig, nullptr) << level << ": " << info->animatorController;
            const eng::SkinData* skin = rig->FindSkin(info->skinConfigs);
            ASSERT_NE(skin, nullptr) << level << " wears the missing skin \"" << info->skinConfigs << "\"";
            const std::string look = LookOf(*rig, *skin);
            if (below.empty()) {
                auto [it, fresh] = looks.emplace(look, record.name);
                EXPECT_TRUE(fresh) << record.name << " looks exactly like " << it->second;
                std::ostringstream ki;
                Put(ki, info->kiColor);
                Put(ki, info->kiColor2);
                auto [kt, freshKi] = kiPairs.emplace(ki.str(), record.name);
                EXPECT_TRUE(freshKi) << record.name << " shoots in the ki colours of " << kt->second;
            } else {
                EXPECT_NE(look, below) << level << " looks like the level below it";
            }
            EXPECT_GT(info->kiColor.a, 0.5f) << level;
            below = look;
        }
    }
}

TEST(FighterLooks, APowerUpOnTheSameRigPutsOnTheNewLevelsSkin) {
    fightertest::Fight fight;
    auto* f = fight.Spawn<fighter::PlayerControl>("Characters/PLAYER", 0, true, {"vela_0", "vela_1", "vela_2"});
    ASSERT_NE(f, nullptr);
    f->StartFight();
    fight.te->Frames(2);
    auto skin = [&] {
        const auto rigs = f->Owner().GetAllInChildren<eng::Rig>(false);
        return rigs.empty() ? std::string() : rigs.front()->GetSkeleton()->Skin()->name;
    };
    EXPECT_EQ(skin(), "vela");
    const size_t holders = f->AnimatorHolderCount();
    for (const char* next : {"vela_power1", "vela_power2"}) {
        ASSERT_TRUE(f->PowerUpLevel());
        fight.te->Frame();
        EXPECT_EQ(skin(), next);
        EXPECT_EQ(f->AnimatorHolderCount(), holders) << "the rig is dressed again, not rebuilt";
    }
    EXPECT_FALSE(f->PowerUpLevel());
    EXPECT_EQ(skin(), "vela_power2");
}
