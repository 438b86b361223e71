#pragma once
// The phases of a frame, in the order the engine runs them (the platform's Engine.h tells what
// each does), and the place of every engine module's hook within its phase. Hooks of a phase run
// by rising order, equal orders as they were added; naming every order here keeps a phase's
// sequence readable in one place.
namespace eng {

enum class Phase { PlatformEvents, Input, FixedStep, Frame, Routines, Tweens, LateFrame, EndOfFrame, Render, Count };

namespace HookOrder {
// Input: the interface lays out and routes pointer events first, so the touch controls see
// which touches a widget took.
inline constexpr int InterfaceEvents = -10;
inline constexpr int TouchControls = 10;
// FixedStep: the physics world steps after every component's OnFixedStep.
inline constexpr int Physics = 0;
// Tweens.
inline constexpr int Tweens = 0;
// LateFrame: the interface lays out again after every OnLateFrame moved things.
inline constexpr int InterfaceLayout = 100;
// EndOfFrame: sound follows its sources once the frame's logic is done.
inline constexpr int Audio = 50;
// Render: the world first, the interface over it.
inline constexpr int World = 0;
inline constexpr int Interface = 100;
}  // namespace HookOrder

}  // namespace eng
