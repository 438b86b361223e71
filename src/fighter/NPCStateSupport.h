#pragma once
// What the computer's state variants share: the decision component of their fighter.
namespace fighter {

class AIControl;
class BaseCharacter;

// The decision component of the computer fighter `parent` (null for any other fighter).
AIControl* NpcAI(BaseCharacter* parent);

}  // namespace fighter
