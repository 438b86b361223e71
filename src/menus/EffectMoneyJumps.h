#pragma once
// The flying-money layer over every screen (one per run, made with the boot scene). When a gold
// or diamond reward popup closes (GameData::EventOnMoneyJumpsUpdated) a burst of coin or diamond
// pieces pops out in the middle of the screen, spreads, flies to the top bar's coin or diamond
// icon (objects tagged "Coin" / "Diamond"; without one on screen, the layer's own top bar slides
// in for the burst) and pops there with the coin sounds. The reward was credited when it was
// granted: the first landing piece only lets the top bar count it up (TopBar::ReleaseDisplay).
// Bursts are independent, so overlapping bursts each show their own amount once.
//
// While money flies GlobalInfo::isActiveBackButton is false (leave buttons and the back key wait);
// it is set again when the last burst ends, when the layer is disabled, and at the latest 3 real
// seconds after the newest burst began. Everything runs on real time, so bursts finish while the
// game's time scale is 0. GameData::EventOnFirework plays a firework over the screen.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "engine/ui/RectTransform.h"
#include "framework/BaseUIComp.h"

namespace eng {
class Image;
class SceneObject;
class Transform;
}  // namespace eng

namespace menus {

class TopBar;

// One flying piece.
class MoneyPrefabs : public framework::BaseUIComp {
public:
    eng::RectRef thisRecTrans;
    eng::Vec2 randomToSpawnMin{0, 0};
    eng::Vec2 randomToSpawnMax{0, 0};
    eng::Ref<eng::Image> imageMoney;

    void OnAwake() override;
};

class EffectMoneyJumps : public framework::BaseUIComp {
public:
    static constexpr double kBackButtonTimeout = 3.0;
    static constexpr const char* LayerName = "MoneyJumps";
    // Real seconds the layer's own top bar stays after its last burst (its count finishes).
    static constexpr float kOwnBarLinger = 0.9f;

    // Raised when a burst's money lands (true for gold) and when a burst's last piece has faded.
    static eng::Signal<bool>& eventUpdateAddCurrency();
    static eng::Signal<>& eventUpdateActiveTopBar();

    // Makes the layer on the screen stack's top layer; the first layer made handles the events.
    static EffectMoneyJumps* Create();
    // The layer handling the events, when one is awake and active.
    static EffectMoneyJumps* Current();
    // Whether a layer handles the money event (it then shows every amount raised, active or not).
    static bool HasHandler();

    // ---- template references and values ----
    eng::RectRef recTransCoin, recTransDiamond, Area;
    eng::Ref<eng::SceneObject> Firework;
    eng::Ref<eng::SceneObject> topBar;
    eng::Vec2 spreadMin{-300, -150};
    eng::Vec2 spreadMax{300, 170};

    // Starts a burst of `amount` gold (isCoin) or diamonds.
    void SpawnMoney(bool isCoin, int32_t amount, const std::string& reason);
    void PlayParticleFirework();

    // Bursts still flying.
    int ActiveBursts() const { return int(mBursts.size()); }
    // Pieces still on screen.
    int PieceCount() const;
    // The amount and reason of the newest burst.
    int32_t Amount() const { return mAmount; }
    const std::string& Reason() const { return mReason; }

    void OnAwake() override;
    void OnDisable() override;
    void OnDestroyed() override;
    void OnFrame() override;

private:
    struct Burst {
        int id = 0;
        bool gold = true;
        int32_t amount = 0;
        bool landed = false;
        bool ownBar = false;
    };
    Burst* FindBurst(int id);
    void Landed(int id);
    void Finished(int id);
    eng::RectTransform* FindTarget(bool gold, bool* ownBar);
    void ShowOwnBar(bool show);
    eng::Routine CRFly(eng::Ref<eng::SceneObject> piece, int burstId, bool last);

    std::vector<Burst> mBursts;
    int mNextBurst = 0;
    int32_t mAmount = 0;
    std::string mReason;
    double mBackButtonDeadline = -1;
    bool mBackButtonTimedOut = false;
    eng::Connection mMoneyConnection = 0, mFireworkConnection = 0;
    bool mHandler = false;
    float mOwnBarIdle = 0;
    eng::Ref<eng::SceneObject> mPieces;
};

// A ring of sparks flying out from a world point under `parent`, falling and fading on real time.
void SparkBurst(eng::Transform& parent, eng::Vec2 world, int count, eng::Color color, float radius, float delay = 0);

}  // namespace menus
