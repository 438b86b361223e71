#pragma once
// Switches a screen between two button rows by the remote flag ChangeNoThanks: each time it is
// enabled the new row shows exactly when the flag is on, and the old row exactly when the new one
// is not shown.
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/BaseUIComp.h"

namespace services {

class ChangeNewButtonRemote : public framework::BaseUIComp {
public:
    eng::Ref<eng::SceneObject> BottomOld;
    eng::Ref<eng::SceneObject> BottomNew;

protected:
    void OnEnable() override;
};

}  // namespace services
