#pragma once
// Class-wide helpers: the UTC clock, count-down text, the version as one number, the device
// identifier, the save folder, URL file names, the internet check, delayed calls, array resizing
// and a few numeric and vector operations.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"

namespace eng {
class Camera2D;
class RectTransform;
class SceneObject;
}  // namespace eng

namespace framework {

// A triangle mesh record: positions, one normal and one texture coordinate per vertex, and the
// vertex indices of the triangles (three per triangle).
struct MeshData {
    std::vector<eng::Vec3> vertices;
    std::vector<eng::Vec3> normals;
    std::vector<eng::Vec2> uv;
    std::vector<int> triangles;
};

// A UTC instant in milliseconds since 1970-01-01 (the engine clock's unit; eng::FormatIso8601Utc
// and eng::ParseIso8601Utc convert it to and from text).
using DateTime = int64_t;

class Utility {
public:
    Utility() = delete;

    // ---- clock (any thread) ----
    // "Now" from the device clock, in UTC.
    static DateTime GetCurrentTime();
    // Midnight UTC of the current UTC day.
    static DateTime GetCurrentDate();
    // Time since 0001-01-01 00:00:00 UTC, with fractions.
    static double GetCurrentTimeSecond();
    static double GetCurrentTimeMillisecond();
    // Seconds between 0001-01-01 and 1970-01-01.
    static constexpr int64_t kSecondsFromYearOneToUnixEpoch = 62135596800LL;

    // Count-down text "HH:MM:SS" of `time` seconds rounded up; hours are not wrapped at 24.
    // A negative (or not-a-number) time gives "00:00:00".
    static std::string TimeFormat(float time);

    // ---- application and device ----
    // The version text as one number: from the last part to the first, part x 1, 10, 100, ...
    // ("1.2.3" gives 123). The remote configuration's minimum version uses this encoding, which
    // is why each part of the version text is kept to one digit. A part that is not a decimal
    // integer counts as 0 and is logged. Computed once per engine.
    static int GetVersionNumber();
    // The engine's device identifier (never empty while an engine runs); cached per engine.
    static std::string GetUDID();
    // The identifier is a stand-in for this run: the stored one could not be read.
    static bool IsUDIDTemporary();
    // The private data folder followed by "/"; cached per engine.
    static std::string GetSavePath();
    // Cuts the URL at its first "?", then gives the text after the last "/"; nullopt for no URL
    // or when no "/" remains. The result comes from outside input: sanitise it before using it
    // as part of a path.
    static std::optional<std::string> GetUrlFilename(std::optional<std::string_view> url);
    static bool HasInternet();

    // ---- timing and arrays ----
    // Waits `time` seconds of scaled game time, then calls `callback` when it is set. Start it on
    // a component: it ends early when that component's object goes away.
    static eng::Routine CRDelayFunction(float time, std::function<void()> callback);

    // A new array of `length` elements: input[i] where the input has one, defaultValue after.
    template <class T>
    static std::vector<T> ResizeArray(const std::vector<T>& input, int length, T defaultValue) {
        std::vector<T> out;
        if (length <= 0) return out;
        out.reserve(size_t(length));
        for (int i = 0; i < length; ++i) out.push_back(size_t(i) < input.size() ? input[size_t(i)] : defaultValue);
        return out;
    }

    // ---- numeric and vector operations ----
    static float Lerp(float value1, float value2, float amount) { return value1 + (value2 - value1) * amount; }
    // Rounded to `fractNum` decimals, halves to the even neighbour.
    static float NormalizeFloat(float value, int fractNum);
    // Unsigned angle in degrees, negative when vec2 lies on the negative side of up x vec1.
    static float AngleInDeg(eng::Vec3 vec1, eng::Vec3 vec2);
    // Unsigned angle in degrees, negative when n . (a x b) is negative.
    static float SignedAngleBetween(eng::Vec3 a, eng::Vec3 b, eng::Vec3 n);

    // The screen point of worldPos through camera. A point behind the camera (its offset from the
    // camera has a dot product <= 0 with the camera's forward direction) is first moved just in
    // front of the camera plane, so it lands on its own side of the screen instead of mirrored.
    static eng::Vec2 WorldToScreenPointProjected(const eng::Camera2D& camera, eng::Vec3 worldPos);
    // Whether the object is a stored template's copy placed in no scene (or in a scene without
    // root objects).
    static bool IsStoredTemplate(const eng::SceneObject& object);
    // Copies the anchors, the anchored position and the size of one layout rectangle to another.
    static void CopyLayoutRect(const eng::RectTransform& from, eng::RectTransform& to);
    // The name of the first member of the item's record type (its first JSON key); "" for no item
    // or a record without members.
    template <class T>
    static std::string GetParameterNameFast(const T* item) {
        if (!item) return "";
        const eng::Json j = *item;
        return j.is_object() && !j.empty() ? j.begin().key() : std::string();
    }
    // From the item's text form, as a one-member record reads ("{ count = 5 }"): a leading "{"
    // and a trailing "}" trimmed, cut before the first "=", blanks trimmed; "" for no item.
    static std::string GetParameterNameSlow(std::optional<std::string_view> itemText);
    // A box centred on the origin with the given edge lengths: four vertices per face (24), each
    // face with its own axis normal and a whole texture square, two triangles per face. `save`
    // has no effect.
    static MeshData CreateCube(eng::Vec3 size, bool save = false);

    // In place, front to back: swaps element i with one drawn from [i, count).
    template <class T>
    static void ShuffleList(std::vector<T>& list) {
        if (list.size() < 2) return;
        eng::Rng& rng = eng::Runtime::Current().rng;
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            size_t r = size_t(rng.Range(int(i), int(list.size())));
            std::swap(list[i], list[r]);
        }
    }

    // Null stands for a missing array: two missing arrays are equal, exactly one missing is not.
    template <class T>
    static bool CompareArray(const std::vector<T>* arrayA, const std::vector<T>* arrayB) {
        if (!arrayA || !arrayB) return !arrayA && !arrayB;
        if (arrayA->size() != arrayB->size()) return false;
        for (size_t i = 0; i < arrayA->size(); ++i)
            if (!((*arrayA)[i] == (*arrayB)[i])) return false;
        return true;
    }
};

}  // namespace framework
