#pragma once
// A CPU particle system, drawn additively with a generated texture.
//
// It runs in its OnFrame on the scaled frame time x simulationSpeed: emission (rateOverTime per
// second plus bursts at times within each cycle of `duration`), motion (speed, gravity, drag),
// ageing and removal. Colour = the particle's start colour x colourOverLifetime (when enabled)
// x material "_Color" x material "_EmisColor"; size = start size x sizeOverLifetime (when
// enabled) x the scale. With hierarchyScaling the emitter scales with all its parents (the
// world scale), otherwise only with its own local scale. Particles live in the emitter's space
// (they follow it) unless worldSpace is set. Headless engines simulate the same, without drawing.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/SmallBlocks.h"
#include "engine/render/Renderer.h"
#include "engine/render/Textures.h"

namespace eng {

// Colour keys and alpha keys over 0..1, evaluated with linear blends.
struct Gradient {
    PooledVector<std::pair<float, Color>> colorKeys;  // rgb used
    PooledVector<std::pair<float, float>> alphaKeys;

    Color Evaluate(float t) const;
    // From a to b, colour and alpha.
    static Gradient Between(Color a, Color b);
};

struct MinMax {
    float min = 0, max = 0;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}
    MinMax(float lo, float hi) : min(lo), max(hi) {}
};

class ParticleEmitter : public Renderer {
public:
    struct Burst {
        float time = 0;
        int count = 10;
    };
    enum class EmitShape { Point, Circle, Cone };
    enum class Look { Glow, SoftCircle, Spark, Ring };

    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 1, size = 1, rotation = 0;
        Color color;
    };

    // Main.
    float duration = 1;
    bool looping = true;
    bool playOnAwake = true;
    MinMax startLifetime{1.0f};
    MinMax startSpeed{2.0f};
    MinMax startSize{0.3f};
    MinMax startRotation{0.0f};  // degrees
    Color startColor = Color::White();
    // When its alpha is above 0, each particle's start colour is a random blend of the two.
    Color startColor2 = Color::Clear();
    float simulationSpeed = 1;
    bool hierarchyScaling = false;
    bool worldSpace = false;
    Vec2 gravity{0, 0};  // units per second squared
    float drag = 0;      // fraction of the velocity lost per second
    int maxParticles = 1000;

    // Emission.
    float rateOverTime = 10;
    PooledVector<Burst> bursts;

    // Shape: Point; Circle (radius, outward directions); Cone (around `direction` +- spread/2).
    EmitShape emitShape = EmitShape::Cone;
    float radius = 0;
    float direction = 90;  // degrees, 0 = +x
    float spread = 360;    // degrees

    // Over lifetime.
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;
    bool sizeOverLifetimeEnabled = false;
    float sizeStart = 1, sizeEnd = 0;  // linear multiplier from birth to death

    Look look = Look::Glow;
    float stretch = 0;  // sparks: extra length per unit of speed
    bool additive = true;

    void Play();
    // Stops emitting; live particles finish their lives unless clear is set.
    void Stop(bool clear = false);
    void Clear();
    bool IsPlaying() const { return mPlaying; }
    // Playing or still showing particles.
    bool IsAlive() const { return mPlaying || !mParticles.empty(); }
    size_t ParticleCount() const { return mParticles.size(); }
    const PooledVector<Particle>& Particles() const { return mParticles; }
    void Emit(int count);
    // Advances by delta seconds (before simulationSpeed). OnFrame calls it with the frame time.
    void Simulate(float delta);

    void OnAwake() override;
    void OnFrame() override;
    void Draw(DrawList& list) override;

private:
    float Random01();
    float Pick(const MinMax& m) { return m.min + (m.max - m.min) * Random01(); }
    void Spawn(const Affine2& toSim, float scale);
    Affine2 SimTransform(float* scale) const;  // emitter space (scaled) to simulation space

    PooledVector<Particle> mParticles;
    bool mPlaying = false;
    float mTime = 0;
    float mEmitDebt = 0;
    uint32_t mRng = 0;
};

}  // namespace eng
