/*
 * Connects to the toggle on awake and disconnects on destruction. Neither panel is touched until
 * the value first changes, so their initial active states stand until then.
 */
#include "framework/SwitchPanels.h"

#include "engine/ui/Toggle.h"

namespace framework {

void SwitchPanels::OnAwake() {
    mToggle = Owner().Get<eng::Toggle>();
    if (eng::Toggle* t = mToggle.Get())
        mConnection = t->onValueChanged.Connect([this](bool v) { OnValueChanged(v); });
}

void SwitchPanels::OnDestroyed() {
    if (eng::Toggle* t = mToggle.Get()) t->onValueChanged.Disconnect(mConnection);
}

void SwitchPanels::OnValueChanged(bool value) {
    // Either reference may be empty; the other panel still switches.
    if (eng::SceneObject* m = Menu.Get()) m->SetActive(value);
    if (eng::SceneObject* p = Panel.Get()) p->SetActive(!value);
}

}  // namespace framework
