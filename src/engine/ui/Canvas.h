#pragma once
// The root of an interface tree. It scales a reference height of 1080 units to the screen, so an
// interface authored at 1080 rows looks the same at any resolution; the width follows the aspect.
// Canvases draw over the world, in ascending sortOrder.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class RectTransform;

class Canvas : public Component {
public:
    int sortOrder = 0;
    float referenceHeight = 1080;

    // Screen pixels per interface unit.
    float ScaleFactor() const;
    // The canvas size in interface units.
    Vec2 Size() const;
    // Fits the root rectangle to the screen (done every frame by the interface system).
    void Fit();

    // Makes a new root object with a rectangle transform and a canvas.
    static Canvas* Create(const std::string& name, int sortOrder = 0);

    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;
    ~Canvas() override;

private:
    bool mListed = false;
};

}  // namespace eng
