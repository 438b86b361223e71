/*
 * Checks that enum values turn into names and back, and that a reward's amount is stored once and
 * worked out again at each read. One generic helper takes the name tables through the same checks.
 * For rewards, RewardDoubling::Install sets a pack object shared by all rewards; CurrentAmount
 * depends on it for gold and diamonds, while OriginAmount leaves it out. The last test fixes the
 * saved form and the defaults for absent members.
 */
#include <gtest/gtest.h>

#include "../TestEngine.h"
#include "core/Enums.h"
#include "core/RewardData.h"
#include "core/RewardDoubling.h"
#include "engine/core/Json.h"

using namespace core;

TEST(Enums, NamesAndNumbersBothWays) {
    EXPECT_EQ(EnumName(MusicIndex::VERUS), "VERUS");
    EXPECT_EQ(EnumName(CurrencyType::PERSONAL_HERO_PACK), "PERSONAL_HERO_PACK");
    EXPECT_EQ(EnumName(FighterUnlockReason::CHEAT), "CHEAT");
    EXPECT_EQ(EnumName(SoundIndex::END_KI), "END_KI");
    EXPECT_EQ(EnumName(CharacterRarity::Legendary), "Legendary");
    // A value with no name comes back as its digits, not as an empty text.
    EXPECT_EQ(EnumName(static_cast<GameMode>(9)), "9");
    EXPECT_EQ(ParseEnum<RewardType>("KIBOOST"), RewardType::KIBOOST);
    EXPECT_EQ(ParseEnum<MenuSoundIndex>("None"), MenuSoundIndex::None);
    EXPECT_EQ(ParseEnum<RewardType>("kiboost"), std::nullopt);

    // Every table round-trips and lists distinct numbers in ascending order.
    auto check = [](auto tag, size_t count) {
        using E = decltype(tag);
        auto entries = EnumNames<E>::Entries();
        EXPECT_EQ(entries.size(), count);
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(ParseEnum<E>(entries[i].second), entries[i].first);
            // The first entry has no neighbour to compare with. Each later one must be exactly one
            // higher, so a gap fails as well as a wrong order.
            if (i) {
                EXPECT_EQ(static_cast<int>(entries[i].first), static_cast<int>(entries[i - 1].first) + 1);
            }
        }
    };
    check(GameMode{}, 5);
    check(GameDifficult{}, 4);
    check(CurrencyType{}, 13);
    check(RewardType{}, 7);
    check(BoosterType{}, 4);
    check(FighterUnlockReason{}, 8);
    check(CharacterRarity{}, 5);
    check(MenuSoundIndex{}, 10);
    check(MusicIndex{}, 7);
    check(SoundIndex{}, 32);
    EXPECT_EQ(static_cast<int>(MenuSoundIndex::None), -1);
    EXPECT_EQ(static_cast<int>(FighterUnlockReason::REWARD), 6);
}

namespace {
struct Packs final : RewardDoubling {
    bool gold = false, diamond = false;
    bool IsDoubleGold() const override { return gold; }
    bool IsDoubleDiamond() const override { return diamond; }
};
}  // namespace

TEST(RewardData, DoublingByOwnedPacks) {
    testing_support::TestEngine te;
    auto packs = std::make_shared<Packs>();
    RewardData gold(RewardType::GOLD, 250), diamond(RewardType::DIAMOND, 30), hero(RewardType::CHARACTER, 7);
    EXPECT_EQ(gold.CurrentAmount(), 250);  // nothing installed: never doubled
    RewardDoubling::Install(packs);

    struct Case {
        bool gold, diamond;
        int goldPaid, diamondPaid;
    };
    for (const Case& c : {Case{false, false, 250, 30}, Case{true, false, 500, 30}, Case{false, true, 250, 60},
                          Case{true, true, 500, 60}}) {
        // The flags change after Install, with no new call to it, so the packs have to be asked at
        // each read.
        packs->gold = c.gold;
        packs->diamond = c.diamond;
        EXPECT_EQ(gold.CurrentAmount(), c.goldPaid);
        EXPECT_EQ(diamond.CurrentAmount(), c.diamondPaid);
        // A fighter's amount is an id; doubled, 7 would become fighter 14.
        EXPECT_EQ(hero.CurrentAmount(), 7);
        EXPECT_EQ(gold.OriginAmount(), 250);
    }
    gold.SetCurrentAmount(100);  // stored as given, not halved
    EXPECT_EQ(gold.OriginAmount(), 100);
    // Both packs are still owned from the last case, hence 200.
    EXPECT_EQ(gold.CurrentAmount(), 200);
    RewardData copy = gold.DuplicateData();
    EXPECT_EQ(copy, gold);

    // Also takes the shared object away from tests that run later.
    RewardDoubling::Install(nullptr);
    EXPECT_EQ(gold.CurrentAmount(), 100);
}

TEST(RewardData, JsonMembers) {
    RewardData reward(RewardType::HPBOOST, 3);
    // The type is saved as its number, so renumbering RewardType would change the meaning of saved
    // rewards.
    EXPECT_EQ(eng::ToJsonText(reward), R"({"_Type":4,"_Amount":3})");
    RewardData read;
    ASSERT_TRUE(eng::FromJsonText(R"({"_Amount":12,"_Type":1})", read));
    EXPECT_EQ(read, RewardData(RewardType::DIAMOND, 12));
    RewardData defaults;
    ASSERT_TRUE(eng::FromJsonText("{}", defaults));
    EXPECT_EQ(defaults, RewardData(RewardType::GOLD, 0));
}
