#pragma once
// A fighter's hub of ultimate-move callbacks. Every entry holds one subscriber: subscribing
// replaces the previous one (the object started last wins), nothing clears it, and raising an
// empty entry does nothing.
#include <functional>
#include <utility>

namespace fighter {
class ComboAttackHitCheckColor;
}

namespace skills {

struct UltimateCheckNameAnim;
struct UltimateCheckStateManager;
struct UltimateCheckMoveModeBird;
struct UltimateCheckSpamEffect;
struct ControlStateUltimateList;

template <class... Args>
class HubEntry {
public:
    void Subscribe(std::function<void(Args...)> handler) { mHandler = std::move(handler); }
    template <class... A>
    void Raise(A&&... args) const {
        if (mHandler) mHandler(std::forward<A>(args)...);
    }
    explicit operator bool() const { return bool(mHandler); }

private:
    std::function<void(Args...)> mHandler;
};

class UltimateCheckOwnerEvent {
public:
    HubEntry<const ControlStateUltimateList&> eventUpdateNameAnims;
    HubEntry<const UltimateCheckNameAnim&> eventUpdateNameAnim;
    HubEntry<UltimateCheckStateManager&> eventCheckTheStateBullet;
    HubEntry<UltimateCheckStateManager&> eventCheckTheStateBulletChild;
    HubEntry<const UltimateCheckMoveModeBird&> eventSetValueBirdMove;
    HubEntry<const UltimateCheckSpamEffect&> eventSpamEffect;
    HubEntry<> eventCheckHitEnemy;
    HubEntry<> eventHideCharacter;
    HubEntry<bool> eventBulletCheckHitEnemy;
    HubEntry<> eventReloadStateIdle;
    HubEntry<> FallingKI;
    HubEntry<const fighter::ComboAttackHitCheckColor&> eventCheckColorHitCombo;
};

}  // namespace skills
