#pragma once
// The fighter-side player of a scripted ultimate: an invisible object that walks its phase list
// (ControlStates) on its owner - the phase animations, the steps of each phase, its own hit test
// and the freeze of the opponent - and ends the ultimate with the end message.
//
// Built so far: the start up to the phase list (base start, the start sound, the working-state
// reset) and the per-frame guard on the owner's animation speed. The phase walking itself, the
// hub handlers and the freeze routine come with the scripted ultimates; they go into
// StartPhases() and UpdatePhases(), which run only while a sequence with phases is playing.
//
// An object without phases (the battle's warm-up copies) stops after the reset: it never
// touches its owner's animation, position or states, and it plays no sound unless its step set
// names a start sound.
#include "skills/SkillVariable.h"

namespace skills {

class UltimateControlSkill : public SkillVariable {
public:
    // Seconds the opponent's animation stays frozen while the move winds up.
    float durationToTimeScale = 3;

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;

    // A sequence with phases is playing (from a start that found a phase list).
    bool IsSequenceRunning() const { return mSequenceRunning; }

private:
    // First-start data, the owner's direction, phase 0 and the start modes.
    void StartPhases() {}
    // Phase rules, the steps, the hit test and the end checks.
    void UpdatePhases() {}
    // Undoes a stopped animation on the owner (a sequence never plays on a frozen rig).
    void KeepOwnerAnimationRunning();

    bool mSequenceRunning = false;
};

}  // namespace skills
