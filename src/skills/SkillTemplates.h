#pragma once
// The stored templates of skill objects and combat effects that fighter data names
// ("Skills/KiBlast", "Effects/HitSpark", ...). Templates are authored at 1/20 of their world
// size: the effect spawner scales every instance by 20.
namespace skills {

// Registers every skill and effect template with the running engine (and the "SKILL" layer).
void RegisterSkillTemplates();

}  // namespace skills
