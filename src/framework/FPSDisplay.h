#pragma once
// A frame-time read-out in the upper left corner of the screen: "12.3 ms (81 fps)" in white,
// its line 1/40 of the screen height tall, from the smoothed frame duration.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Text;
}

namespace framework {

class FPSDisplay : public eng::Component {
public:
    // Smoothed duration of a frame in seconds (each frame moves it a tenth of the way).
    float deltaTime = 0;

    // The read-out for a smoothed frame duration; 0 fps while there is no duration yet.
    static std::string FormatReadout(float deltaTime);
    eng::Text* Label() const { return mLabel.Get(); }

    void OnAwake() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    eng::Ref<eng::SceneObject> mOverlay;
    eng::Ref<eng::Text> mLabel;
};

}  // namespace framework
