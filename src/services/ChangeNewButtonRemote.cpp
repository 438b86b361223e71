/*
 * Sets the new row first, because the old row's visibility follows from whether the new one is
 * then active in the hierarchy.
 */
#include "services/ChangeNewButtonRemote.h"

#include "services/GameRemoteConfig.h"

namespace services {

void ChangeNewButtonRemote::OnEnable() {
    eng::SceneObject* fresh = BottomNew.Get();
    if (fresh) fresh->SetActive(GameRemoteConfig::I()->ChangeNoThanks);
    // Without a new row, or with it under an inactive parent, the old row shows.
    if (eng::SceneObject* old = BottomOld.Get()) old->SetActive(!(fresh && fresh->ActiveInHierarchy()));
}

}  // namespace services
