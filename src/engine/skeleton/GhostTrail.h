#pragma once
// After-images of a rig: while ghostingEnabled, a copy of the rig's current pose is taken every
// spawnInterval seconds (scaled time), at most maximumGhosts kept (the oldest is reused). Each
// copy starts with the colour's alpha and fades by exp(-fadeSpeed x seconds); it is dropped once
// nearly invisible. Copies are drawn in `color` (additively by default) under the rig by the
// RigRenderer on the same object. Poses are taken in OnLateFrame, after the rig moved; headless
// engines keep the same timing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/skeleton/Affine2.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

class Rig;

class GhostTrail : public Component {
public:
    struct Ghost {
        Affine2 root;                                  // the rig object's world transform
        std::vector<Affine2> slotBones;                // per slot: its bone, in rig space
        std::vector<const AttachmentData*> attachments;  // per slot
        float alpha = 0;
        uint64_t order = 0;  // spawn order, oldest lowest
        bool live = false;
    };

    bool ghostingEnabled = false;
    float spawnInterval = 1.0f / 30.0f;
    int maximumGhosts = 10;
    float fadeSpeed = 10;
    Color color = Color::White();
    bool additive = true;

    // The rig copied; by default the Rig on this object.
    void SetRig(Rig* rig) { mRig = Ref<Rig>(rig); }
    Rig* GetRig() const;

    // Live copies, in pool order (see Ghost::order for age).
    const std::vector<Ghost>& Ghosts() const { return mGhosts; }
    int LiveCount() const;
    void ClearGhosts();

    // Spawns and fades for delta seconds (OnLateFrame calls it with the scaled frame time).
    void Step(float delta);

    void OnLateFrame() override;

private:
    void Spawn(Rig& rig);

    Ref<Rig> mRig;
    std::vector<Ghost> mGhosts;
    float mTimer = 0;
    uint64_t mSpawned = 0;
};

}  // namespace eng
