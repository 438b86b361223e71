/*
 * Runs one routine, started only when there is an owner, around a single timed wait.
 */
#include "skills/AutoDisableBodyCollider.h"

#include "engine/physics/Collider2D.h"
#include "fighter/BaseCharacter.h"

namespace skills {

void AutoDisableBodyCollider::OnStart() {
    if (owner) StartRoutine(TimeToDisableBodyCollider());
}

eng::Routine AutoDisableBodyCollider::TimeToDisableBodyCollider() {
    eng::Ref<fighter::BaseCharacter> who = owner;
    if (!who || !who->bodyCollider) co_return;
    who->bodyCollider->SetEnabled(false);
    co_await eng::WaitSeconds{timeToEnableBodyCollider};
    // Tested again because the fighter may have gone during the wait.
    if (who && who->bodyCollider) who->bodyCollider->SetEnabled(true);
}

}  // namespace skills
