#pragma once
// The pieces the arenas are built from: depth layers that follow the camera by a fraction,
// shapes, tiled strips with textures painted by code (ridges, skylines, tree lines, floors),
// sky gradients, drifting clouds and ambient particles.
//
// Conventions shared by every arena: the floor line is y = 0 and a fighter stands about 32 units
// tall; the battle camera rests with the feet 5/7 of its half-height below its centre (y about
// 37 at the close zoom of 52, 50 at the far zoom of 70). Scenery draws below sorting order
// -200, under the fighters: their ground shadows at -200, the computer's fighter 100 below the
// player's, the player's fighter and the effects from about 0 upward; the foreground from 100 up.
#include <functional>
#include <string>
#include <vector>

#include "battle/MapInfo.h"
#include "battle/arenas/WrapSprite.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"

namespace battle::arena {

using eng::Clamp01;
using eng::Color;
using eng::Lerp;
using eng::SceneObject;
using eng::SpriteRenderer;
using eng::Vec2;
using eng::Vec3;
using Shape = eng::SpriteRenderer::Shape;

// Where the battle camera rests at the close zoom; the depth layers sit at rest there.
constexpr Vec3 kCameraRest{0, 37, 0};

// Sorting orders of the depth bands.
namespace order {
constexpr int Sky = -400;
constexpr int Far = -360;
constexpr int Mid = -320;
constexpr int Near = -280;
constexpr int Floor = -240;
constexpr int FloorDecor = -220;
constexpr int Front = 100;
}  // namespace order

// ---- painted textures ----
float Hash01(int i, int seed);
// Smooth value noise repeating every `period` units of x.
float PeriodicNoise(float x, int period, int seed);
// Octaves of periodic noise over u in [0, 1] (repeats at u = 1), about 0..1.
float Fbm(float u, int basePeriod, int octaves, int seed);
// 2D value noise repeating every `period` units of x.
float Noise2(float x, float y, int period, int seed);
// Octaves of 2D noise over a texture, repeating at u = 1; aspect = texture width / height.
float Fbm2(float u, float v, int basePeriod, int octaves, int seed, float aspect);

struct RidgeStyle {
    int seed = 1;
    int period = 5;      // broad bumps across one repeat
    int octaves = 5;
    float base = 0.25f;  // lowest ridge height, fraction of the texture height
    float amp = 0.7f;    // height range
    float mesa = 0;      // 0..1: flattens the tops into plateaus
    float sharp = 0;     // 0..1: turns bumps into peaks
    Color top = Color::White(), bottom = Color::White();
    Color rim = Color::Clear();  // light along the ridge line
    float rimWidth = 0.04f;
    Color snow = Color::Clear();
    float snowLine = 0.8f;   // above this fraction of the ridge height, snow
    float fadeBottom = 1;    // alpha at the bottom edge
};
// Registers (once per engine) a silhouette of hills or mountains, repeating across u.
void RidgeTexture(const std::string& name, const RidgeStyle& s, int width = 1024, int height = 256);
// A vertical gradient through the stops (v from 0 at the top to 1 at the bottom).
void GradientTexture(const std::string& name, std::vector<std::pair<float, Color>> stops);
// Any painted texture (straight alpha), registered once per engine.
void PaintTexture(const std::string& name, int width, int height, std::function<Color(float u, float v)> pixels);
Color Mix(Color a, Color b, float t);

// ---- objects ----
// A depth layer under the root: follows the camera by `follow` per axis (1: moves with it,
// 0: fixed to the arena, negative: moves against it).
SceneObject* Layer(SceneObject& root, const std::string& name, Vec2 follow);
// A shape on a new child.
SpriteRenderer* Put(SceneObject* parent, const std::string& name, Shape shape, Vec2 size, Vec2 pos, Color color,
                    int sortingOrder, float shade = 0);
// A strip of a painted texture, repeated `repeats` times across its width.
WrapSprite* Strip(SceneObject* parent, const std::string& name, const std::string& texture, Vec2 size, Vec2 pos,
                  int sortingOrder, float repeats = 1, Color color = Color::White());
// Scrolls a strip's texture (texture units per second).
void Scroll(WrapSprite* strip, float speed);
// A puffy cloud of soft circles drifting between -pathX and +pathX over `crossing` seconds.
SceneObject* Cloud(SceneObject& root, SceneObject* pathEnd, const std::string& name, Vec2 pos, float width,
                   Color color, int sortingOrder, float crossing, int seed, float flatness = 0.45f);
// The object whose x is the clouds' path end.
SceneObject* CloudPathEnd(SceneObject& root, float x);
// An ambient particle emitter that runs a few seconds ahead so the air is full from the start.
eng::ParticleEmitter* Ambient(SceneObject* parent, const std::string& name, Vec2 pos, int sortingOrder);

// The floor: a plain band from `top` down to `bottom` with the painted strip over it; set as the
// map's ground picture.
SceneObject* Floor(SceneObject& root, MapInfo* map, const std::string& texture, Color base, float top, float bottom,
                   float repeats, float width = 1000);
// Stars: small twinkles spread over a rectangle.
void Stars(SceneObject* parent, int count, Vec2 min, Vec2 max, int seed, int sortingOrder);
// Grass, reeds or snow tufts along a strip's bottom edge: blades of height 0..1 of the strip.
void TuftTexture(const std::string& name, Color tip, Color root, int seed, float density = 90, float fill = 0.35f);

// The MapInfo on the root with its extent, the spawn points at +-spawnX on the floor line, the
// root tagged "MAP". The ground picture is set by the arena.
MapInfo* SetupMap(SceneObject& root, float left, float right, float sky, float ground, float spawnX);

}  // namespace battle::arena
