#pragma once
// Every state variant of the computer's fighter, for the code that builds its state set.
#include "fighter/NPCAtkComboState.h"
#include "fighter/NPCBlockState.h"
#include "fighter/NPCChargeEnergyState.h"
#include "fighter/NPCCounterState.h"
#include "fighter/NPCDashState.h"
#include "fighter/NPCHitHardState.h"
#include "fighter/NPCHitNormalState.h"
#include "fighter/NPCIdleState.h"
#include "fighter/NPCMoveState.h"
#include "fighter/NPCNormalSkillState.h"
#include "fighter/NPCSuperSkillState.h"
#include "fighter/NPCTeleportState.h"
