/*
 * Runs three checks in order, language, region setting and then a geo-IP lookup over HTTP, and
 * loads the next scene when none of them blocks. The coroutine started by OnStart goes through
 * them and stops at the first match with mOutcome set to Blocked and no scene loaded. The lookup
 * runs on a detached thread that shares a Lookup object with the coroutine, which polls its done
 * flag until a wall-clock deadline and then judges the answer itself.
 */
#include "services/CorvalisPlayerFilter.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <thread>

#include "engine/core/App.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "kiclash/ServiceSettings.h"
#include "services/HttpGet.h"

namespace services {

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// bytes above 127 can be.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A substring match, so "cn" also matches "cn-north". Empty entries are skipped because find("")
// succeeds in any text and would block every device. The entries are lowered here, but `text` must
// already be in lower case.
bool ContainsAny(const std::string& text, const std::vector<std::string>& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& e) { return !e.empty() && text.find(Lower(e)) != std::string::npos; });
}

// The curl write callback. Returning less than it was given makes curl abort the transfer with an
// error, so an oversized answer ends up as an empty one: with 65000 bytes held, a chunk of 1000
// would pass 65536 and is refused.
size_t OnAnswer(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    if (body->size() + n > CorvalisPlayerFilter::kMaxAnswerBytes) return 0;
    body->append(data, n);
    return n;
}

}  // namespace

// One geo-IP request on a thread of its own, which ends by itself within the time limit (the
// gate never waits for it to be joined).
struct CorvalisPlayerFilter::Lookup {
    std::atomic<bool> done{false};
    std::string answer;  // written before `done`

    // The thread holds its own shared_ptr and copies of the arguments, so it can finish after the
    // gate has given up or been destroyed.
    static std::shared_ptr<Lookup> Start(const std::string& url, double seconds) {
        auto lookup = std::make_shared<Lookup>();
        std::thread([lookup, url, seconds] {
            std::string body;
            if (CURL* curl = NewHttpGet(url)) {
                // At least 1 ms, since curl does not take 0 as an immediate timeout; 0.0004
                // seconds would otherwise truncate to 0.
                long ms = std::max(1L, long(seconds * 1000));
                curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
                curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
                curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnAnswer);
                curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
                CURLcode code = curl_easy_perform(curl);
                long http = 0;
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http);
                curl_easy_cleanup(curl);
                if (code != CURLE_OK || http != 200) body.clear();
            }
            lookup->answer = std::move(body);
            // Set last: a reader that sees true may read `answer` without a lock.
            lookup->done = true;
        }).detach();
        return lookup;
    }
};

std::string CorvalisPlayerFilter::DefaultIPSite() { return KICLASH_GEOIP_URL; }

// Compares whole codes, unlike the region checks: an entry "zh" does not block "zh-tw".
bool CorvalisPlayerFilter::LanguageBlocked(std::string_view language, const std::vector<std::string>& restricted) {
    std::string lang = Lower(language);
    return std::any_of(restricted.begin(), restricted.end(), [&](const std::string& e) { return Lower(e) == lang; });
}

bool CorvalisPlayerFilter::RegionBlocked(std::string_view region, const std::vector<std::string>& restricted) {
    return !region.empty() && ContainsAny(Lower(region), restricted);
}

bool CorvalisPlayerFilter::GeoAnswerBlocked(std::string_view answer, const std::vector<std::string>& restricted) {
    if (answer.empty()) return false;
    std::optional<eng::Json> json = eng::ParseJson(answer);
    if (!json || !json->is_object()) return false;
    auto it = json->find("country_code");
    if (it == json->end() || it->is_null()) return false;
    std::string code = it->is_string() ? it->get<std::string>() : eng::DumpJson(*it);
    return ContainsAny(Lower(code), restricted);
}

void CorvalisPlayerFilter::OnStart() { StartRoutine(CRCheckThread()); }

eng::Routine CorvalisPlayerFilter::CRCheckThread() {
    const eng::Device& device = eng::Runtime::Current().device;
    if (!RestrictLanguages.empty() && LanguageBlocked(device.Language(), RestrictLanguages)) {
        mOutcome = Outcome::Blocked;
        co_return;
    }
    if (!RestrictRegions.empty() && RegionBlocked(device.Region(), RestrictRegions)) {
        mOutcome = Outcome::Blocked;
        co_return;
    }
    if (!RestrictRegionsByIP.empty() && eng::App::InternetReachable() && !IPSite.empty()) {
        std::shared_ptr<Lookup> lookup = Lookup::Start(IPSite, RequestTimeLimit);
        // The wall clock: the limit is the player's waiting time, whatever the frames do.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(RequestTimeLimit);
        eng::WaitUntil answered{[lookup, deadline] { return lookup->done.load() || std::chrono::steady_clock::now() >= deadline; }};
        co_await answered;
        // Tested again because the wait also ends at the deadline, when the thread may still be
        // writing `answer`.
        if (!lookup->done.load()) {
            eng::Log::Info("[CorvalisPlayerFilter] The geo-IP lookup took too long; going on");
        } else if (GeoAnswerBlocked(lookup->answer, RestrictRegionsByIP)) {
            mOutcome = Outcome::Blocked;
            co_return;
        }
    }
    mOutcome = Outcome::Passed;
    eng::Scenes::Load(NextSceneIndex, false);
}

}  // namespace services
