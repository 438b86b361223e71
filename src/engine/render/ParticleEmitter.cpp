/*
 * Simulates particles on the CPU and draws each as one textured rectangle. Simulate first moves,
 * ages and removes the live particles, then, while playing, spawns from bursts and from the steady
 * rate, so new particles first move on the next step. Spawn stores them in world space or in the
 * emitter's space, and Simulate and Draw must both follow that same choice. Stopping ends emission
 * only; the particles already alive keep running. Random values come from the emitter's own state,
 * so the order of the draws decides the result.
 */
#include "engine/render/ParticleEmitter.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

// ---------------------------------------------------------------- gradient

namespace {
// Keys must be in ascending order of time. Outside them the nearest end's value holds, with no
// extrapolation. Keys (0.2, 1) and (0.6, 0) at t = 0.3 give a blend of 0.25 and the value 0.75.
template <class T, class Lerp>
T EvalKeys(const PooledVector<std::pair<float, T>>& keys, float t, T fallback, Lerp lerp) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t < keys[i].first) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float span = b.first - a.first;
            return lerp(a.second, b.second, span > 0 ? (t - a.first) / span : 0.0f);
        }
    return keys.back().second;
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    Color c = EvalKeys(colorKeys, t, Color::White(), [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
    float a = EvalKeys(alphaKeys, t, 1.0f, [](float x, float y, float f) { return x + (y - x) * f; });
    // Alpha comes from the alpha keys alone; any alpha in the colour keys is ignored.
    return {c.r, c.g, c.b, a};
}

Gradient Gradient::Between(Color a, Color b) {
    Gradient g;
    g.colorKeys = {{0.0f, a}, {1.0f, b}};
    g.alphaKeys = {{0.0f, a.a}, {1.0f, b.a}};
    return g;
}

// ---------------------------------------------------------------- emitter

float ParticleEmitter::Random01() {
    // xorshift32
    uint32_t x = mRng ? mRng : 0x9e3779b9u;
    // Xorshift never leaves a state of zero, hence the replacement above.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    mRng = x;
    // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return float(x >> 8) * (1.0f / 16777216.0f);
}

void ParticleEmitter::OnAwake() {
    // Its own generator: effects must not shift the game's random sequence.
    uint64_t seed = (Id() + 1) * 0x9e3779b97f4a7c15ull;
    // Mixes both halves of the seed and sets the lowest bit, so the state is never zero. The same
    // id gives the same sequence.
    mRng = uint32_t(seed ^ (seed >> 32)) | 1u;
    mParticles.reserve(size_t(std::max(0, maxParticles)));
    if (playOnAwake) Play();
}

void ParticleEmitter::Play() {
    // Makes room again in case maxParticles was raised after OnAwake.
    if (mParticles.capacity() < size_t(std::max(0, maxParticles))) mParticles.reserve(size_t(maxParticles));
    // Calling this while already playing keeps the clock, so bursts are not repeated.
    if (!mPlaying) {
        mTime = 0;
        mEmitDebt = 0;
    }
    mPlaying = true;
}

void ParticleEmitter::Stop(bool clear) {
    mPlaying = false;
    if (clear) Clear();
}

void ParticleEmitter::Clear() { mParticles.clear(); }

Affine2 ParticleEmitter::SimTransform(float* scale) const {
    const Transform& t = GetTransform();
    Vec3 s = hierarchyScaling ? t.LossyScale() : t.LocalScale();
    Vec3 p = t.Position();
    // Sizes use the larger axis without its sign, so a mirrored emitter with scale (-2, 1) draws
    // at scale 2.
    if (scale) *scale = std::max(std::fabs(s.x), std::fabs(s.y));
    return Affine2::TRS({p.x, p.y}, t.EulerZ(), {s.x, s.y});
}

void ParticleEmitter::Spawn(const Affine2& toSim, float /*scale*/) {
    // At the limit new particles are dropped, not queued for later.
    if (int(mParticles.size()) >= maxParticles) return;
    Particle p;
    float angle = direction * kDeg2Rad;
    Vec2 pos{0, 0};
    switch (emitShape) {
        case EmitShape::Point: angle += (Random01() - 0.5f) * spread * kDeg2Rad; break;
        case EmitShape::Circle: {
            angle += (Random01() - 0.5f) * spread * kDeg2Rad;
            // The square root spreads points evenly over the disc: a quarter of them fall within
            // half the radius, which holds a quarter of the area. Position and velocity share one
            // angle, so particles fly outward.
            float r = radius * std::sqrt(Random01());
            pos = {std::cos(angle) * r, std::sin(angle) * r};
            break;
        }
        case EmitShape::Cone: {
            // The place in the disc is drawn separately from the flight direction, unlike in
            // Circle.
            float a = Random01() * 2 * kPi, r = radius * std::sqrt(Random01());
            pos = {std::cos(a) * r, std::sin(a) * r};
            angle += (Random01() - 0.5f) * spread * kDeg2Rad;
            break;
        }
    }
    Vec2 vel = Vec2{std::cos(angle), std::sin(angle)} * Pick(startSpeed);
    // World-space particles are converted once at birth, so later moves of the emitter leave them
    // alone.
    if (worldSpace) {
        pos = toSim.Apply(pos);
        vel = toSim.ApplyVector(vel);
    }
    p.position = pos;
    p.velocity = vel;
    // The lower bound keeps the division by lifetime in Draw valid.
    p.lifetime = std::max(Pick(startLifetime), 1e-3f);
    p.size = Pick(startSize);
    p.rotation = Pick(startRotation);
    p.color = startColor2.a > 0 ? Color::Lerp(startColor, startColor2, Random01()) : startColor;
    mParticles.push_back(p);
}

void ParticleEmitter::Emit(int count) {
    if (count <= 0) return;
    float scale = 1;
    Affine2 toSim = SimTransform(&scale);
    for (int i = 0; i < count; ++i) Spawn(toSim, scale);
}

void ParticleEmitter::Simulate(float delta) {
    float dt = delta * simulationSpeed;
    // Also turns away NaN and infinite steps, which would break the burst loop below.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    float scale = 1;
    Affine2 toSim = SimTransform(&scale);
    // Gravity points down the world even when the particles live in the emitter's space.
    Vec2 g = worldSpace ? gravity : toSim.Inverse().ApplyVector(gravity);
    // Without the floor at zero a large drag or a long step would reverse the velocity.
    float keep = std::max(0.0f, 1.0f - drag * dt);
    for (size_t i = 0; i < mParticles.size();) {
        Particle& p = mParticles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, and the index stays put so that it is still aged in
            // this step. Particle order therefore changes.
            p = mParticles.back();
            mParticles.pop_back();
            continue;
        }
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!mPlaying) return;
    float prev = mTime;
    mTime += dt;
    for (const Burst& b : bursts) {
        int n = 0;
        if (looping && duration > 0) {
            // Occurrences of b.time + k * duration in [prev, mTime).
            double first = std::ceil((double(prev) - b.time) / duration);
            // With time 0.2, duration 1 and a step from 1.9 to 2.3, k starts at 2 and the burst at
            // 2.2 fires once. Leaving out the step's end gives that moment to the next step.
            for (double k = std::max(0.0, first); b.time + k * duration < mTime; k += 1) n += b.count;
        } else if (b.time >= prev && b.time < mTime) {
            n = b.count;
        }
        for (int i = 0; i < n; ++i) Spawn(toSim, scale);
    }
    float emitTime = dt;
    // A one-shot emitter emits only for the part of the step inside its duration: from 0.9 to 1.1
    // with duration 1 leaves 0.1 seconds.
    if (!looping) emitTime = std::max(0.0f, std::min(mTime, duration) - prev);
    // Fractions carry over between steps. A rate of 10 with steps of 0.016 adds 0.16 each time, so
    // the seventh step spawns one particle and keeps 0.12.
    mEmitDebt += rateOverTime * emitTime;
    int n = int(mEmitDebt);
    mEmitDebt -= float(n);
    for (int i = 0; i < n; ++i) Spawn(toSim, scale);
    if (!looping && mTime >= duration) mPlaying = false;
}

void ParticleEmitter::OnFrame() { Simulate(Time::Delta()); }

void ParticleEmitter::Draw(DrawList& list) {
    if (mParticles.empty()) return;
    SDL_Texture* tex = nullptr;
    switch (look) {
        case Look::Glow: tex = Textures::Get(GeneratedTexture::Glow); break;
        case Look::SoftCircle: tex = Textures::Get(GeneratedTexture::SoftCircle); break;
        case Look::Spark: tex = Textures::Get(GeneratedTexture::Spark); break;
        case Look::Ring: tex = Textures::Get(GeneratedTexture::Ring); break;
    }
    float scale = 1;
    Affine2 base = SimTransform(&scale);
    Affine2 toWorld = worldSpace ? Affine2{} : base;
    Color tint = mMaterial.Tint();
    Blend blend = additive ? Blend::Additive : Blend::Alpha;
    for (const Particle& p : mParticles) {
        float t = p.age / p.lifetime;
        Color c = p.color * tint;
        if (colorOverLifetimeEnabled) c = c * colorOverLifetime.Evaluate(t);
        if (c.a <= 0.002f) continue;
        // The emitter's scale goes in here, so the matrices below carry none; otherwise it would
        // count twice.
        float s = p.size * scale * (sizeOverLifetimeEnabled ? sizeStart + (sizeEnd - sizeStart) * t : 1.0f);
        if (s <= 0) continue;
        Vec2 pos = toWorld.Apply(p.position);
        if (stretch > 0) {
            Vec2 v = toWorld.ApplyVector(p.velocity);
            float speed = v.Length();
            Vec2 d = speed > 1e-5f ? v / speed : Vec2{1, 0};
            // The rectangle's x axis follows the velocity, and stretch takes precedence over the
            // particle's rotation. Size 0.2, speed 5 and stretch 0.1 give 0.7 by 0.2.
            Affine2 m{d.x, d.y, -d.y, d.x, pos.x, pos.y};
            list.TexturedRect(tex, m, {0, 0}, {s + speed * stretch, s}, c, {0, 0}, {1, 1}, blend);
        } else if (p.rotation != 0) {
            list.TexturedRect(tex, Affine2::TRS(pos, p.rotation, {1, 1}), {0, 0}, {s, s}, c, {0, 0}, {1, 1}, blend);
        } else {
            list.TexturedRect(tex, Affine2::Translation(pos), {0, 0}, {s, s}, c, {0, 0}, {1, 1}, blend);
        }
    }
}

}  // namespace eng
