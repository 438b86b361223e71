#pragma once
// Switches two panels from the toggle on its own object: on shows Menu and hides Panel, off the
// other way round.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Signal.h"

namespace eng {
class Toggle;
}

namespace framework {

class SwitchPanels : public eng::Component {
public:
    eng::Ref<eng::SceneObject> Menu;
    eng::Ref<eng::SceneObject> Panel;

    void OnAwake() override;
    void OnDestroyed() override;

private:
    void OnValueChanged(bool value);

    eng::Ref<eng::Toggle> mToggle;
    eng::Connection mConnection = 0;
};

}  // namespace framework
