#pragma once
// Named-state clip animation for interface objects. Clips are data (JSON):
//
//   { "default": "Idle",
//     "clips": {
//       "Idle": { "length": 1.0, "loop": true, "tracks": [
//         { "path": "Icon", "prop": "scale", "keys": [[0, 1], [0.5, 1.1], [1, 1]] } ] },
//       "Show": { "length": 0.3, "next": "Idle", "when": { "param": "state", "equals": 1 }, "tracks": [
//         { "path": "", "prop": "alpha", "keys": [[0, 0], [0.3, 1]] },
//         { "path": "Panel", "prop": "pos", "keys": [[0, 0, -200], [0.3, 0, 0]] },
//         { "path": "Panel", "prop": "rot", "keys": [[0, -10], [0.3, 0]] },
//         { "path": "Badge", "prop": "active", "keys": [[0, 0], [0.2, 1]] },
//         { "path": "Icon", "prop": "sprite", "keys": [[0, "star_empty"], [0.15, "star"]] } ] } } }
//
// "path" names a descendant by slash-separated child names ("" is the animator's own object).
// Properties: "scale" (one value, or x and y), "alpha" (a canvas group on the target, else its
// graphic), "pos" (anchored position), "rot" (z rotation in degrees), "active" (stepped) and
// "sprite" (stepped, a theme sprite name). Values between keys are linear; "active" and "sprite"
// hold the last key reached. A clip with "when" starts when the integer parameter takes that value.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/Math.h"

namespace eng {

class UIAnimator : public Component {
public:
    struct Key {
        float t = 0;
        float v[2] = {0, 0};
        std::string s;
    };
    struct Track {
        std::string path;
        enum Prop { Scale, Alpha, Pos, Rot, Active, SpriteSwap } prop = Scale;
        std::vector<Key> keys;
    };
    struct Clip {
        std::string name;
        float length = 1;
        bool loop = false;
        uint32_t next = 0;  // state entered when a non-looping clip ends (0: stay on the last frame)
        std::string whenParam;
        int whenValue = 0;
        std::vector<Track> tracks;
    };

    float speed = 1;
    // Runs on unscaled time (menus keep animating while the game is paused).
    bool unscaledTime = true;

    // Loads clips from JSON text or data; false (and the clips kept) on malformed data.
    bool LoadClips(const std::string& jsonText, std::string* error = nullptr);
    bool LoadClipsJson(const Json& data, std::string* error = nullptr);
    void AddClip(Clip c);
    const Clip* FindClip(uint32_t hash) const;

    // Starts a state from its beginning (again when already playing); unknown hashes are ignored.
    void Play(uint32_t hash);
    void Play(const std::string& name);
    uint32_t CurrentState() const { return mCurrent; }
    bool IsPlaying(uint32_t hash) const { return mCurrent == hash; }
    float NormalizedTime() const;
    float ClipLength(uint32_t hash) const;
    void SetInteger(const std::string& name, int v);
    int GetInteger(const std::string& name) const;
    // Samples the current clip at its current time (also done every frame).
    void Evaluate();
    // Advances by dt seconds (the frame hook calls this).
    void Advance(float dt);

    void OnEnable() override;
    void OnFrame() override;

private:
    uint32_t mCurrent = 0, mDefault = 0;
    float mTime = 0;
    std::unordered_map<uint32_t, Clip> mClips;
    std::unordered_map<std::string, int> mInts;
};

}  // namespace eng
