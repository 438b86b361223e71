#pragma once
// What the game modes ask of popups built in the menus: the modes open them by identifier and
// then, when the opened popup implements one of these, finish it through the interface.
#include <cstdint>

#include "core/Enums.h"

namespace modes {

// A popup that shows a reward next to its message (the advert offer "Popup/AdsMessagePopup").
class IRewardDisplayPopup {
public:
    virtual ~IRewardDisplayPopup() = default;
    virtual void SetReward(core::RewardType type, int32_t amount) = 0;
};

// A message popup with a fighter's card ("Popup/FighterMessagePopup").
class IFighterCardPopup {
public:
    virtual ~IFighterCardPopup() = default;
    virtual void SetCharacter(int32_t id) = 0;
};

// The pack popup (GlobalInfo::UIPopupIAPPack) when it offers one pack only: its next and previous
// pack buttons go.
class ISinglePackPopup {
public:
    virtual ~ISinglePackPopup() = default;
    virtual void HidePackSteps() = 0;
};

}  // namespace modes
