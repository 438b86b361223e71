#pragma once
// Base of the world's drawable components. Enabled renderers on active objects are drawn every
// frame, ordered by (sortingOrder, creation order): lower orders first, so higher ones are on
// top. Each renderer owns its Material.
#include "engine/core/Component.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"

namespace eng {

class Renderer : public Component {
public:
    int sortingOrder = 0;

    Material& GetMaterial() { return mMaterial; }
    const Material& GetMaterial() const { return mMaterial; }

    // Adds this renderer's geometry (world units through the list's view).
    virtual void Draw(DrawList& list) = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Material mMaterial;
};

}  // namespace eng
