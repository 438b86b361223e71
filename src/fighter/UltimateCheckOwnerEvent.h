#pragma once
// A fighter's hub of ultimate-move callbacks. Every entry holds one subscriber: subscribing
// replaces the previous one (the object started last wins), only a subscriber clears it, and
// raising an empty entry does nothing. A subscriber that is an engine object is held weakly:
// once it has been destroyed its entry counts as empty.
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Ref.h"

namespace skills {
struct UltimateCheckNameAnim;
struct UltimateCheckStateManager;
struct UltimateCheckMoveModeBird;
struct UltimateCheckSpamEffect;
struct ControlStateUltimateList;
}  // namespace skills

namespace fighter {

class ComboAttackHitCheckColor;

template <class... Args>
class HubEntry {
public:
    // A handler that lives as long as the hub.
    void Subscribe(std::function<void(Args...)> handler) {
        mHandler = std::move(handler);
        mLife.reset();
        mWeak = false;
    }
    // A handler of `subscriber`: raising the entry after the subscriber is gone does nothing.
    void Subscribe(const eng::Object* subscriber, std::function<void(Args...)> handler) {
        mHandler = std::move(handler);
        mLife = subscriber ? std::weak_ptr<eng::LifeToken>(subscriber->Life()) : std::weak_ptr<eng::LifeToken>();
        mWeak = true;
    }
    template <class... A>
    void Raise(A&&... args) const {
        if (*this) mHandler(std::forward<A>(args)...);
    }
    // Whether the handler is the one `subscriber` gave (and is still held weakly for it).
    bool IsSubscribedBy(const eng::Object* subscriber) const {
        return mWeak && subscriber && mLife.lock() == subscriber->Life();
    }
    // Empties the entry.
    void Clear() {
        mHandler = nullptr;
        mLife.reset();
        mWeak = false;
    }
    explicit operator bool() const {
        if (!mHandler) return false;
        if (!mWeak) return true;
        auto life = mLife.lock();
        return life && life->alive;
    }

private:
    std::function<void(Args...)> mHandler;
    std::weak_ptr<eng::LifeToken> mLife;
    bool mWeak = false;
};

class UltimateCheckOwnerEvent {
public:
    HubEntry<const skills::ControlStateUltimateList&> eventUpdateNameAnims;
    HubEntry<const skills::UltimateCheckNameAnim&> eventUpdateNameAnim;
    HubEntry<skills::UltimateCheckStateManager&> eventCheckTheStateBullet;
    HubEntry<skills::UltimateCheckStateManager&> eventCheckTheStateBulletChild;
    HubEntry<const skills::UltimateCheckMoveModeBird&> eventSetValueBirdMove;
    HubEntry<const skills::UltimateCheckSpamEffect&> eventSpamEffect;
    HubEntry<> eventCheckHitEnemy;
    HubEntry<> eventHideCharacter;
    HubEntry<bool> eventBulletCheckHitEnemy;
    HubEntry<> eventReloadStateIdle;
    HubEntry<> FallingKI;
    HubEntry<const ComboAttackHitCheckColor&> eventCheckColorHitCombo;
};

}  // namespace fighter
