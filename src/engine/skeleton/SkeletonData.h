#pragma once
// The shared, read-only description of a skeletal rig: bones, slots, attachments (shapes the
// world renderer draws), skins and animations. Loaded from authored JSON or from the compact
// binary that tools/rigpack makes. Many Rig components share one SkeletonData.
//
// Rig JSON (every member except the names is optional; angles in degrees, y up):
//
//   {
//     "name": "stickman",
//     "bones": [                                   // parents come before their children
//       {"name": "root"},
//       {"name": "hip", "parent": "root", "x": 0, "y": 1.0, "rotation": 90,
//        "scaleX": 1, "scaleY": 1, "length": 0.4,
//        "follow": true},                          // the Rig makes a child object named "hip"
//       {"name": "fist", "parent": "hip", "follow": "HitPoint"}  // ... or named "HitPoint"
//                                                  // (several bones may share a follower name)
//     ],
//     "slots": [                                   // draw order: first is drawn first (behind)
//       {"name": "torso", "bone": "hip", "attachment": "torso", "color": "#ffffff"}
//     ],
//     "attachments": {                             // the default skin: slot -> name -> shape
//       "torso": {
//         "torso": {"type": "capsule",             // "capsule", "ellipse" or "polygon"
//                   "x": 0, "y": 0, "rotation": 0, // placement in the bone's space
//                   "length": 0.5, "radius": 0.14, "radius2": 0.11,  // capsule along +x
//                   "rx": 0.1, "ry": 0.1,          // ellipse radii
//                   "points": [[0,0],[1,0],[0,1]], // polygon (convex), bone space
//                   "color": "#3a7bff", "outline": "#0b1a40", "outlineWidth": 2,  // pixels
//                   "shade": 0.3,                  // 0..1: lighter top, darker bottom
//                   "additive": false}             // drawn with additive blending (glows)
//       }
//     },
//     "skins": [
//       {"name": "red",
//        "attachments": {"torso": {"torso": {...}}},  // replaces or adds shapes
//        "colors": {"torso": "#ff4040"},              // slot colour of the skin
//        "bones": {"hip": {"y": 1.1, "scaleX": 1.2}}} // the skin's own setup pose of a bone
//     ],                                           // (missing members: the bone's own)
//     "animations": {
//       "idle": {
//         "duration": 1.0,                         // default: the last key's time
//         "bones": {"hip": {
//           "rotate":    [{"time": 0, "value": 0}, {"time": 0.5, "value": 10, "curve": "stepped"}],
//           "translate": [{"time": 0, "x": 0, "y": 0}],
//           "scale":     [{"time": 0, "x": 1, "y": 1}]}},
//         "attachments": {"torso": [{"time": 0.2, "name": "fist"}, {"time": 0.6, "name": null}]},
//         "events": [{"time": 0.3, "name": "hit", "int": 1, "float": 0.5, "string": "punch"}]
//       }
//     }
//   }
//
// Key values are offsets from the setup pose (rotation and translation add, scale multiplies).
// A key's "curve" tells how the value goes from this key to the next: "linear" (default) or
// "stepped" (holds until the next key). Colours are "#rrggbb", "#rrggbbaa" or [r, g, b, a] floats.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "engine/core/Math.h"

namespace eng {

// The setup values of a bone (its place, turn and scale in its parent's space).
struct BoneSetup {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct BoneData {
    std::string name;
    int parent = -1;  // index of the parent bone, -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
    BoneSetup Setup() const { return {x, y, rotation, scaleX, scaleY}; }
    bool follow = false;  // the Rig keeps a child object on this bone
    std::string followName;  // the follower object's name; empty: the bone's name
};

enum class AttachmentKind : uint8_t { Capsule = 0, Ellipse = 1, Polygon = 2 };

struct AttachmentData {
    std::string name;
    AttachmentKind kind = AttachmentKind::Capsule;
    float x = 0, y = 0, rotation = 0;            // placement in the bone's space
    float length = 0, radius = 0, radius2 = -1;  // capsule (radius2 < 0: same as radius)
    float rx = 0, ry = 0;                        // ellipse
    std::vector<Vec2> points;                    // polygon
    Color color = Color::White();
    Color outline = Color::Clear();
    float outlineWidth = 0;  // pixels
    float shade = 0;
    bool additive = false;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // empty: nothing shown
    Color color = Color::White();
};

struct SkinData {
    struct Entry {
        int slot;
        AttachmentData attachment;
    };
    struct BoneEntry {
        int bone;
        BoneSetup setup;  // complete: members the skin leaves out hold the bone's own values
    };
    std::string name;
    std::vector<Entry> attachments;
    std::vector<std::pair<int, Color>> colors;  // slot -> colour
    // Proportions of the skin: bones whose setup pose it changes (animations key on top of it).
    std::vector<BoneEntry> bones;

    const AttachmentData* Find(int slot, std::string_view name) const;
    const Color* FindColor(int slot) const;
    const BoneSetup* FindBone(int bone) const;
};

enum class BoneTimelineKind : uint8_t { Rotate = 0, Translate = 1, Scale = 2 };

struct CurveKey {
    float time = 0;
    float x = 0, y = 0;  // rotate: x is the angle
    bool stepped = false;
};

struct BoneTimeline {
    int bone = 0;
    BoneTimelineKind kind = BoneTimelineKind::Rotate;
    std::vector<CurveKey> keys;  // sorted by time
    // The value at time t (before the first key: the first key; after the last: the last).
    Vec2 Evaluate(float t) const;
};

struct AttachmentKey {
    float time = 0;
    std::string name;  // empty: clears the slot
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;  // sorted by time
};

struct AnimationEvent {
    std::string name;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Animation {
    std::string name;
    uint32_t hash = 0;  // NameHash(name)
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<AttachmentTimeline> attachments;
    std::vector<AnimationEvent> events;  // sorted by time
};

class SkeletonData {
public:
    using Bytes = std::vector<uint8_t>;
    // Turns the stored bytes of a binary rig into the plain binary; nullopt when they are bad.
    using Decipher = std::function<std::optional<Bytes>(const Bytes&)>;

    static constexpr char kMagic[4] = {'K', 'R', 'I', 'G'};
    static constexpr uint16_t kVersion = 2;  // 2: skins carry bone setups

    // Loaders. On any failure they log an error, put the reason in *error when given, and
    // return null; they never throw.
    static std::shared_ptr<SkeletonData> FromJson(const Json& json, std::string* error = nullptr);
    static std::shared_ptr<SkeletonData> FromJsonText(std::string_view text, std::string* error = nullptr);
    // Passes the bytes through the installed decipher (when one is installed), then parses them.
    static std::shared_ptr<SkeletonData> FromBinary(const Bytes& bytes, std::string* error = nullptr);
    // Loads "<path>.rig" (binary) or else "<path>.json" from the assets folder, once per engine;
    // a rig that fails to load is reported once and stays null for the rest of the run.
    static std::shared_ptr<SkeletonData> FromAssets(std::string_view path);

    // The plain binary form (what rigpack writes before any cipher).
    Bytes ToBinary() const;

    // The hook the game installs so that shipped rigs can be enciphered; empty: plain binaries.
    // It belongs to the running engine (a fresh engine has none); without an engine it is process-wide.
    static void SetDecipher(Decipher decipher);
    static const Decipher& GetDecipher();

    // Lookups; -1 or null when missing.
    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
    const Animation* FindAnimation(uint32_t hash) const;
    const SkinData* FindSkin(std::string_view name) const;
    // The attachment of a slot by name: from the skin when it has it, else from the default skin.
    const AttachmentData* FindAttachment(const SkinData* skin, int slot, std::string_view name) const;

    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    SkinData defaultSkin;           // the "attachments" member
    std::vector<SkinData> skins;    // named skins
    std::vector<Animation> animations;

    // Checks the indices and values that the runtime relies on; false with a reason.
    bool Validate(std::string* error) const;
};

}  // namespace eng
