#pragma once
// Messages that events send to a running state (BasicState::ReloadState). A message may also
// be absent (null).
#include <cstdint>

namespace fighter {

struct ReloadStateParam {
    virtual ~ReloadStateParam() = default;
};

struct AtkReloadParam : ReloadStateParam {
    AtkReloadParam(bool hitOP, bool hitBlock) : isHitOP(hitOP), isHitBlock(hitBlock) {}
    bool isHitOP = false;
    bool isHitBlock = false;
};

struct SuperSkillReloadParam : ReloadStateParam {
    SuperSkillReloadParam(int32_t id, bool endSkill, bool hitSuperSkill, bool losehitFight)
        : isEndSkill(endSkill), isHitSuperSkill(hitSuperSkill), isLosehitFight(losehitFight), skillId(id) {}
    bool isEndSkill = false;
    bool isHitSuperSkill = false;
    bool isLosehitFight = false;
    int32_t skillId = 0;
};

struct GrabReloadParam : ReloadStateParam {
    bool isGrab = false;
    bool isGrabAtk = false;
};

}  // namespace fighter
