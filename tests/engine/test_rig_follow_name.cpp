// Bones whose followers share a name ("follow": "<name>"): the JSON and the packed binary keep
// the name, and the Rig makes one child object per bone under that name.
#include <gtest/gtest.h>

#include "../TestEngine.h"
#include "engine/core/SceneObject.h"
#include "engine/skeleton/Rig.h"
#include "engine/skeleton/SkeletonData.h"

namespace {
const char* kRig = R"({"name": "two fists", "bones": [
  {"name": "root"},
  {"name": "fist_l", "parent": "root", "x": -1, "follow": "HitPoint"},
  {"name": "fist_r", "parent": "root", "x": 2, "follow": "HitPoint"},
  {"name": "chest", "parent": "root", "y": 1, "follow": true}]})";
}

TEST(RigFollowName, SurvivesPackingAndNamesTheFollowers) {
    testing_support::TestEngine te;
    te->Frame();
    std::string why;
    auto d = eng::SkeletonData::FromJsonText(kRig, &why);
    ASSERT_NE(d, nullptr) << why;
    EXPECT_EQ(d->bones[1].followName, "HitPoint");
    EXPECT_TRUE(d->bones[3].follow);
    EXPECT_TRUE(d->bones[3].followName.empty());
    auto back = eng::SkeletonData::FromBinary(d->ToBinary(), &why);
    ASSERT_NE(back, nullptr) << why;
    EXPECT_EQ(back->bones[2].followName, "HitPoint");
    EXPECT_EQ(back->ToBinary(), d->ToBinary());

    eng::SceneObject* o = eng::SceneObject::Create("rig");
    auto* rig = o->Add<eng::Rig>();
    ASSERT_TRUE(rig->SetData(back));
    std::vector<float> hitX;
    int chest = 0;
    te->Frame();
    for (eng::Transform* c : o->GetTransform().Children()) {
        if (c->Object().Name() == "HitPoint") hitX.push_back(c->LocalPosition().x);
        if (c->Object().Name() == "chest") ++chest;
    }
    EXPECT_EQ(chest, 1);
    ASSERT_EQ(hitX.size(), 2u);
    EXPECT_FLOAT_EQ(hitX[0], -1.0f);
    EXPECT_FLOAT_EQ(hitX[1], 2.0f);
    // Asking again by bone name hands back the same follower; data set again keeps them.
    EXPECT_EQ(rig->FollowBone("fist_r"), rig->FollowBone("fist_r"));
    ASSERT_TRUE(rig->SetData(d));
    EXPECT_EQ(o->GetTransform().ChildCount(), 3u);
}

TEST(RigFollowName, RejectsBadFollowValues) {
    std::string why;
    EXPECT_EQ(eng::SkeletonData::FromJsonText(R"({"bones": [{"name": "a", "follow": ""}]})", &why), nullptr);
    EXPECT_EQ(eng::SkeletonData::FromJsonText(R"({"bones": [{"name": "a", "follow": 3}]})", &why), nullptr);
    EXPECT_NE(why.find("follow"), std::string::npos);
}
