#pragma once
// The doubled-damage icon: hidden (scale 0) until the battle screen raises eventPlayAnimX2Icon,
// then it grows to endScale, shakes its shaking part, waits, and shrinks away again. The last
// icon created is the one the event plays; once it is gone the event does nothing.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Transform;
}

namespace services {

class AnimX2Icon : public eng::Component {
public:
    static inline std::function<void()> eventPlayAnimX2Icon;

    eng::Transform* thisTrans = nullptr;
    eng::Transform* childObject = nullptr;  // the shaking part; the first transform of the icon when unset
    float endScale = 1;
    float durationScale = 0.25f;
    float durationShakePos = 0.6f;
    float strengthShakePos = 12;
    int vibratoShakePos = 18;
    float randomnessShakePos = 90;
    bool snappingShakePos = false;  // interface units are not snapped: kept with the icon's data
    bool fadeOutShakePos = true;
    float plusEndDuration = 0.8f;

    void OnAwake() override;
    void PlayAnim();
};

}  // namespace services
