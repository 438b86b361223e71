#pragma once
// The stored templates of skill objects and combat effects that fighter data names
// ("Skills/KiBlast", "Effects/HitSpark", ...). Templates are authored at 1/20 of their world
// size: the effect spawner scales every instance by 20.
namespace skills {

// The battle's warm-up copies, made when a fight is set up and kept out of view: an ultimate
// player with no phases and no start sound, and a combo-colour object whose one emitter never
// emits. Neither animates, moves, sounds or freezes the fighter it is started with.
inline constexpr const char* UltimateWarmUpTemplate = "Skills/UltimateWarmUp";
inline constexpr const char* ComboColorWarmUpTemplate = "Skills/ComboColorWarmUp";

// Registers every skill and effect template with the running engine (and the "SKILL" layer).
void RegisterSkillTemplates();
// The ultimates' area blasts, beams, energy balls and blast carriers (part of the above).
void RegisterUltimateObjectTemplates();

}  // namespace skills
