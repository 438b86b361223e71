#pragma once
// The versus splash between choosing a fighter and fighting ("PreBattle", AlwaysOnTop layer).
//
// Each opening: fills an empty opponent slot with a fighter drawn from the available fighters
// that are not in the fight, charges one free try when the player fights with a fighter they do
// not own (never in the very first fight of a new profile), shows both fighters, counts the
// match (not in training), then loads the battle scene additively behind the splash, holds the
// splash at least one second, hands over to the battle controller and closes itself once the
// intro has begun.
//
// When the fight cannot start (no opponent to draw, no battle controller, a set-up that refuses
// its data, or no intro within kStartTimeout real seconds) the battle scene is unloaded and the
// main menu comes back with a message.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Rng;
class Text;
}  // namespace eng

namespace fighter {
class FighterPortrait;
}

namespace modes {

class PreBattleMenu : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "PreBattle";
    static constexpr double kMinimumShowSeconds = 1;
    // Above the battle-start interstitial's own limit, so a player watching an advert is not cut off.
    static constexpr double kStartTimeout = 50;
    static constexpr const char* kFailTitle = "Oops";
    static constexpr const char* kFailText = "The fight could not be started. Please try again!";

    eng::Ref<eng::Text> P1NameText;
    eng::Ref<eng::Text> NPCNameText;
    // The two full-body portraits (slot 0 of each side), standing on their frames.
    eng::Ref<fighter::FighterPortrait> P1Image;
    eng::Ref<fighter::FighterPortrait> P2Image;
    // The portraits' size: the full-body picture size x 1.2.
    static constexpr float kPortraitScale = 1.2f;

    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;
    void OnFrame() override;

    // Fills every empty opponent slot (negative) whose player slot holds a fighter with an id
    // drawn uniformly from `pool` minus the fighters of both arrays; false (nothing drawn for
    // that slot) when the pool has nobody left.
    static bool DrawOpponents(const std::vector<int32_t>& p1, std::vector<int32_t>& p2, std::vector<int32_t> pool,
                              eng::Rng& rng);
    // Charges at most one free try for a fighter the player does not own, except in the very
    // first fight of a new profile; true when one was charged.
    static bool ChargeFreeTry(const std::vector<int32_t>& p1);
    // The last selected fighters after a fight has been handed over.
    static void UpdateLastSelectFighter(const std::vector<int32_t>& p1);

    // The earliest game time at which the battle may start; -1 until the screen first opens.
    static double ForceLoadingTime();
    // Game time at which the last hand-over to the battle controller happened; -1 before.
    static double LastHandOverTime();
    // Why the last opening returned to the menu; empty when it did not.
    static const std::string& LastFailure();

    static void DeleteCache() {}
    static void CacheData(int /*characterId*/) {}

private:
    static eng::Routine CRLoadBattleScene(eng::Ref<PreBattleMenu> menu);
    static void ReturnToMenu(PreBattleMenu* menu, const std::string& why);
};

}  // namespace modes
