/*
 * Stateless helpers, apart from a small per-engine cache for the version number, device identifier
 * and save folder, each filled on first request. The time functions all build on GetCurrentTime,
 * so they follow the engine's clock and agree with one another. The two signed angles share one
 * unsigned calculation and differ only in how they pick the sign. The rest turns text, a scene
 * position or a box size into a result without keeping anything.
 */
#include "framework/Utility.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera2D.h"
#include "engine/ui/RectTransform.h"

namespace framework {

namespace {

// Kept in a slot of the running engine, so a new engine starts with nothing cached. The -1 and the
// empty strings mean "not worked out yet"; a real version number is clamped to 0 or more and
// cannot be mistaken for it.
struct UtilityCache {
    int versionNumber = -1;
    std::string deviceUdid;
    std::string savePath;
};

UtilityCache& Cache() { return eng::Runtime::Current().Slot<UtilityCache>(); }

constexpr int64_t kMsPerDay = 86400000;

// Rounds towards minus infinity, where C++ division rounds towards zero. For -1 / 86400000 the
// quotient is 0 with a remainder and differing signs, so the result is -1. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A vector of almost no length has no direction, so it gives 0 instead of a division by zero. The
// clamp matters because rounding can push the cosine slightly past 1, where acos returns
// not-a-number.
float AngleBetween(eng::Vec3 a, eng::Vec3 b) {
    float denom = std::sqrt(a.SqrLength() * b.SqrLength());
    if (denom < 1e-15f) return 0;
    float c = eng::Clamp(eng::Vec3::Dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * 57.29578f;
}

}  // namespace

// Works without a running engine too, by reading the system clock directly.
DateTime Utility::GetCurrentTime() {
    if (eng::Runtime* rt = eng::Runtime::CurrentOrNull()) return rt->clock->UtcNowMs();
    return eng::SystemClock().UtcNowMs();
}

// Flooring keeps instants before 1970 on their own day: -1 ms gives -86400000, the midnight
// before, not 0.
DateTime Utility::GetCurrentDate() { return FloorDiv(GetCurrentTime(), kMsPerDay) * kMsPerDay; }

double Utility::GetCurrentTimeMillisecond() {
    // The sum is about 6.4e13, well inside the range where a double holds whole milliseconds
    // exactly.
    return double(GetCurrentTime()) + double(kSecondsFromYearOneToUnixEpoch) * 1000.0;
}

double Utility::GetCurrentTimeSecond() { return GetCurrentTimeMillisecond() / 1000.0; }

// Rounding up means the text reaches zero only when the time has run out: 0.2 gives "00:00:01",
// 3661.2 gives "01:01:02" and 90000 gives "25:00:00".
std::string Utility::TimeFormat(float time) {
    double up = std::ceil(double(time));
    // Negative or not a number gives zero; the clamp keeps the cast defined.
    int64_t total = (up > 0) ? int64_t(std::min(up, 9.0e15)) : 0;
    int64_t hours = total / 3600;
    int64_t minutes = (total - hours * 3600) / 60;
    int64_t seconds = total - hours * 3600 - minutes * 60;
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
}

int Utility::GetVersionNumber() {
    UtilityCache& cache = Cache();
    if (cache.versionNumber >= 0) return cache.versionNumber;
    const std::string& text = eng::App::Version();
    std::vector<std::string_view> parts;
    // Empty parts are kept, so "1..3" has three parts and an empty text has one; they are logged
    // and counted as 0 below.
    for (size_t begin = 0;;) {
        size_t dot = text.find('.', begin);
        parts.emplace_back(std::string_view(text).substr(begin, dot == std::string::npos ? std::string::npos : dot - begin));
        if (dot == std::string::npos) break;
        begin = dot + 1;
    }
    // Saturates instead of overflowing for absurd version texts.
    constexpr int64_t kMax = 2147483647;
    int64_t number = 0;
    int64_t weight = 1;
    // Walks from the last part, so the weight grows leftwards: "1.2.3" adds 3 x 1, 2 x 10 and 1 x
    // 100. The cap on the weight keeps the product within 64 bits.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it, weight = std::min<int64_t>(weight * 10, 1000000000)) {
        std::string_view part = *it;
        int value = 0;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part must be consumed, so "3b" counts as 0 and not as 3.
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size()) {
            eng::Log::Error("[Utility] Version part '{}' of '{}' is not a number; counted as 0", part, text);
            value = 0;
        }
        number = std::clamp<int64_t>(number + int64_t(value) * weight, 0, kMax);
    }
    cache.versionNumber = int(number);
    return cache.versionNumber;
}

std::string Utility::GetUDID() {
    eng::Runtime& rt = eng::Runtime::Current();
    // The cache lives in per-engine storage, which only the main thread may extend.
    if (!eng::MainThread::IsMain()) return rt.device.Id();
    UtilityCache& cache = Cache();
    if (cache.deviceUdid.empty()) cache.deviceUdid = rt.device.Id();
    return cache.deviceUdid;
}

bool Utility::IsUDIDTemporary() { return eng::Runtime::Current().device.IsTemporary(); }

std::string Utility::GetSavePath() {
    UtilityCache& cache = Cache();
    if (cache.savePath.empty()) cache.savePath = eng::App::DataFolder() + "/";
    return cache.savePath;
}

// "a/b.png?v=1/2" gives "b.png": the query goes first, so a slash inside it is not taken for the
// last one. "a/b/" gives an empty text, which is not the same as nullopt.
std::optional<std::string> Utility::GetUrlFilename(std::optional<std::string_view> url) {
    if (!url) return std::nullopt;
    std::string_view u = *url;
    size_t query = u.find('?');
    if (query != std::string_view::npos) u = u.substr(0, query);
    size_t slash = u.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    return std::string(u.substr(slash + 1));
}

bool Utility::HasInternet() { return eng::App::InternetReachable(); }

// Both parameters are taken by value because the routine outlives the call and has to own them.
eng::Routine Utility::CRDelayFunction(float time, std::function<void()> callback) {
    co_await eng::WaitSeconds{time};
    if (callback) callback();
}

// With two decimals, 1.236 becomes 123.6, then 124, then 1.24. A negative fractNum rounds to tens
// or hundreds.
float Utility::NormalizeFloat(float value, int fractNum) {
    double scale = std::pow(10.0, fractNum);
    return float(std::nearbyint(double(value) * scale) / scale);
}

float Utility::AngleInDeg(eng::Vec3 vec1, eng::Vec3 vec2) {
    float angle = AngleBetween(vec1, vec2);
    eng::Vec3 side = eng::Vec3::Cross(eng::Vec3::Up(), vec1);
    return eng::Vec3::Dot(vec2, side) < 0 ? -angle : angle;
}

// With a = (1, 0, 0) and b = (0, 1, 0), a x b is (0, 0, 1): n = (0, 0, 1) gives 90 and n = (0, 0,
// -1) gives -90. Swapping a and b flips the sign as well.
float Utility::SignedAngleBetween(eng::Vec3 a, eng::Vec3 b, eng::Vec3 n) {
    float angle = AngleBetween(a, b);
    return eng::Vec3::Dot(n, eng::Vec3::Cross(a, b)) < 0 ? -angle : angle;
}

}  // namespace framework

namespace framework {

eng::Vec2 Utility::WorldToScreenPointProjected(const eng::Camera2D& camera, eng::Vec3 worldPos) {
    const eng::Transform& cam = camera.GetTransform();
    const eng::Vec3 forward = cam.TransformDirection({0, 0, 1});
    const eng::Vec3 offset = worldPos - cam.Position();
    const float d = eng::Vec3::Dot(forward, offset);
    // d is negative behind the camera, so subtracting 1.01 times it overshoots the plane slightly:
    // a depth of -5 becomes 0.05, with the sideways offset unchanged.
    if (d <= 0) worldPos = cam.Position() + offset - forward * (d * 1.01f);
    return camera.WorldToScreen({worldPos.x, worldPos.y});
}

bool Utility::IsStoredTemplate(const eng::SceneObject& object) {
    const eng::Scene* scene = object.GetScene();
    return !scene || scene->Roots().empty();
}

// The pivot is not copied, so rectangles with different pivots do not cover the same area
// afterwards.
void Utility::CopyLayoutRect(const eng::RectTransform& from, eng::RectTransform& to) {
    to.SetAnchors(from.AnchorMin(), from.AnchorMax());
    to.SetAnchoredPosition(from.AnchoredPosition());
    to.SetSizeDelta(from.SizeDelta());
}

// "{ count = 5 }" becomes " count = 5 ", then " count ", then "count". A brace is removed only as
// the very first or last character, since blanks are trimmed last.
std::string Utility::GetParameterNameSlow(std::optional<std::string_view> itemText) {
    if (!itemText) return "";
    std::string_view t = *itemText;
    if (!t.empty() && t.front() == '{') t.remove_prefix(1);
    if (!t.empty() && t.back() == '}') t.remove_suffix(1);
    if (size_t eq = t.find('='); eq != std::string_view::npos) t = t.substr(0, eq);
    // The cast is needed because isspace is undefined for negative char values, such as bytes of
    // UTF-8 text.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return std::string(t);
}

MeshData Utility::CreateCube(eng::Vec3 size, bool /*save*/) {
    MeshData m;
    const eng::Vec3 h = size * 0.5f;
    // Each face: its normal and two in-plane axes with u x v = n, so that the corners run
    // counter-clockwise seen from outside.
    struct Face {
        eng::Vec3 n, u, v;
    };
    const Face faces[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    auto scale = [&](eng::Vec3 a) { return eng::Vec3{a.x * h.x, a.y * h.y, a.z * h.z}; };
    for (const Face& f : faces) {
        const int base = int(m.vertices.size());
        const eng::Vec2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (eng::Vec2 c : corners) {
            // A corner's 0 or 1 becomes -1 or 1 along each axis. For size (2, 4, 6) the first face
            // starts at (-1, -1, 1), scaled to (-1, -2, 3).
            m.vertices.push_back(scale(f.n + f.u * (c.x * 2 - 1) + f.v * (c.y * 2 - 1)));
            m.normals.push_back(f.n);
            m.uv.push_back(c);
        }
        // Splits the face along its diagonal, keeping the winding of the corners. base moves the
        // indices to this face's own vertices, 4 to 7 for the second face.
        for (int i : {0, 1, 2, 0, 2, 3}) m.triangles.push_back(base + i);
    }
    return m;
}

}  // namespace framework
