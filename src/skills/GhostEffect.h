#pragma once
// After-image trail of a sprite: while active it leaves a fading copy of the sprite every third
// frame; each copy lives destroyFrame frames (counted in pauses too).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedName.h"

namespace eng {
class SpriteRenderer;
}

namespace skills {

class GhostEffect : public eng::Component {
public:
    eng::SharedName ghostPrefabs;  // template of one trail part (an object with a sprite renderer)
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    eng::Color color{1, 1, 1, 100.0f / 255.0f};
    bool isActive = false;
    float alpha = 0;
    int32_t destroyFrame = 10;
    int32_t frameSpawm = 2;

    void OnStart() override { alpha = color.a; }
    void RunGhostFx(eng::Color c);
    void StopGhostFx() { isActive = false; }
    void SetSprSortingOrder(int order);
    void OnFrame() override;
    void OnDestroyed() override;
    size_t GhostCount() const { return mGhostList.size(); }
    const std::vector<eng::Ref<eng::SpriteRenderer>>& Ghosts() const { return mGhostList; }

private:
    struct Part {
        eng::Ref<eng::SpriteRenderer> sprite;
        uint64_t dieFrame = 0;
    };
    void SpawnPart();
    std::vector<eng::Ref<eng::SpriteRenderer>> mGhostList;
    std::vector<Part> mParts;
};

}  // namespace skills
