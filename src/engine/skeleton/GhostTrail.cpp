/*
 * Leaves fading copies of a rig's pose behind it. Each late frame Step fades the live ghosts, then
 * lets the timer decide whether Spawn records a new one. Ghosts sit in a fixed pool whose entries
 * are reused, so their vectors keep their memory.
 */
#include "engine/skeleton/GhostTrail.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/skeleton/Rig.h"

namespace eng {

namespace {
constexpr float kVisibleAlpha = 0.02f;
}

Rig* GhostTrail::GetRig() const {
    if (Rig* r = mRig.Get()) return r;
    return Owner().Get<Rig>();
}

int GhostTrail::LiveCount() const {
    int n = 0;
    for (auto& g : mGhosts) n += g.live ? 1 : 0;
    return n;
}

void GhostTrail::ClearGhosts() {
    for (auto& g : mGhosts) g.live = false;
}

void GhostTrail::Spawn(Rig& rig) {
    Skeleton* sk = rig.GetSkeleton();
    if (!sk || maximumGhosts <= 0) return;
    if (mGhosts.size() != size_t(maximumGhosts)) mGhosts.resize(size_t(maximumGhosts));
    // A free copy, else the oldest.
    Ghost* target = nullptr;
    for (auto& g : mGhosts)
        if (!g.live) {
            target = &g;
            break;
        }
    if (!target) {
        target = &mGhosts[0];
        for (auto& g : mGhosts)
            if (g.order < target->order) target = &g;
    }
    const auto& slots = sk->Slots();
    const auto& bones = sk->Bones();
    target->slotBones.resize(slots.size());
    target->attachments.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        // The matrix is copied, which freezes the pose; the attachment is kept as a pointer.
        target->slotBones[i] = bones[size_t(slots[i].bone)].world;
        target->attachments[i] = slots[i].attachment;
    }
    target->root = Affine2::FromMat4(rig.GetTransform().LocalToWorld());
    // Alpha is fixed here and fades on its own, while the rest of the trail's colour is read at
    // draw time.
    target->alpha = color.a;
    target->order = ++mSpawned;
    target->live = true;
}

void GhostTrail::Step(float delta) {
    if (delta <= 0) return;
    // Exponential, so two steps of 0.05 fade as much as one of 0.1.
    float fade = std::exp(-fadeSpeed * delta);
    for (auto& g : mGhosts) {
        if (!g.live) continue;
        g.alpha *= fade;
        if (g.alpha < kVisibleAlpha) g.live = false;
    }
    if (int(mGhosts.size()) > maximumGhosts) mGhosts.resize(size_t(std::max(0, maximumGhosts)));
    if (!ghostingEnabled) {
        // Ghosts already out keep fading, and switching back on waits a full interval.
        mTimer = 0;
        return;
    }
    mTimer += delta;
    if (mTimer + 1e-6f >= spawnInterval) {
        mTimer -= spawnInterval;
        // A long step leaves one ghost, not several: interval 0.1 and delta 0.35 leave 0.25, which
        // is dropped to 0.
        if (mTimer < 0 || mTimer >= spawnInterval) mTimer = 0;
        if (Rig* rig = GetRig()) Spawn(*rig);
    }
}

void GhostTrail::OnLateFrame() { Step(Time::Delta()); }

}  // namespace eng
