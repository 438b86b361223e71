/*
 * Fetches the remote configuration with one blocking GET and turns whatever happens into a
 * FetchResult. The callbacks collect the body, the Retry-After header and the cancel flag in a
 * Transfer that lives on Fetch's stack for the length of the request. Fetch then sorts the outcome
 * by size, curl code and HTTP status, and only a 200 answer reaches ParseAnswer.
 */
#include "services/RemoteConfigFetch.h"

#include <charconv>
#include <cstring>
#include <mutex>

#include "engine/core/Json.h"
#include "services/HttpGet.h"

namespace services {

namespace {

struct Transfer {
    std::string body;
    bool tooLarge = false;
    std::string retryAfter;
    const std::atomic<bool>* cancel = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Tested before appending, so the body held in memory stays within the cap; a body of exactly
    // kMaxAnswerBytes is accepted.
    if (t->body.size() + n > HttpRemoteConfigFetcher::kMaxAnswerBytes) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->body.append(data, n);
    return n;
}

// Curl calls this once for each header line, and the data has no terminating zero, hence the
// explicit lengths. "Retry-After: 120\r\n" leaves "120", and a repeated header replaces the
// earlier value. Returning anything but n would abort the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    static constexpr const char kName[] = "retry-after:";
    if (n > sizeof(kName) - 1 && strncasecmp(data, kName, sizeof(kName) - 1) == 0) {
        std::string value(data + sizeof(kName) - 1, n - (sizeof(kName) - 1));
        size_t a = value.find_first_not_of(" \t");
        size_t b = value.find_last_not_of(" \t\r\n");
        t->retryAfter = a == std::string::npos ? "" : value.substr(a, b - a + 1);
    }
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

FetchResult Failed(FetchFailureReason reason, std::string detail) {
    FetchResult r;
    r.status = FetchStatus::Failure;
    r.reason = reason;
    r.detail = std::move(detail);
    return r;
}

}  // namespace

const char* FetchFailureReasonName(FetchFailureReason reason) {
    switch (reason) {
        case FetchFailureReason::Throttled: return "Throttled";
        case FetchFailureReason::Error: return "Error";
        case FetchFailureReason::Invalid: return "Invalid";
        // With no default case, a compiler can warn when a new reason is left out of this switch.
        case FetchFailureReason::Unknown: break;
    }
    return "Unknown";
}

HttpRemoteConfigFetcher::HttpRemoteConfigFetcher(std::string url, double timeoutSeconds)
    : mUrl(std::move(url)), mTimeoutSeconds(timeoutSeconds) {}

// One value of the wrong kind rejects the whole answer, so a caller never gets half a
// configuration. {"a": 1, "b": true} gives "1" and "true", a null or nested value fails, and {}
// succeeds with no values.
FetchResult HttpRemoteConfigFetcher::ParseAnswer(const std::string& body) {
    std::optional<eng::Json> json = eng::ParseJson(body);
    if (!json) return Failed(FetchFailureReason::Invalid, "the answer is not JSON");
    if (!json->is_object()) return Failed(FetchFailureReason::Invalid, "the answer is not a JSON object");
    FetchResult r;
    r.status = FetchStatus::Success;
    for (auto it = json->begin(); it != json->end(); ++it) {
        const eng::Json& v = it.value();
        if (v.is_string()) r.values[it.key()] = v.get<std::string>();
        else if (v.is_boolean() || v.is_number()) r.values[it.key()] = eng::DumpJson(v);
        else return Failed(FetchFailureReason::Invalid, "the value of \"" + it.key() + "\" is not text");
    }
    return r;
}

FetchResult HttpRemoteConfigFetcher::Fetch(const std::atomic<bool>& cancel) {
    if (mUrl.empty()) return Failed(FetchFailureReason::Error, "no remote configuration address is set");
    CURL* curl = NewHttpGet(mUrl);
    if (!curl) return Failed(FetchFailureReason::Error, "the HTTP client could not start");
    Transfer t;
    t.cancel = &cancel;
    // Curl takes whole milliseconds, so the default of 10 seconds becomes 10000. It reads 0 as no
    // limit on the whole transfer, so a timeout below one millisecond would remove the limit.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(mTimeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(mTimeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    CURLcode code = curl_easy_perform(curl);
    long http = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http);
    curl_easy_cleanup(curl);

    // Must come before the curl code: stopping in OnBody also yields a curl error, which would be
    // reported as Error instead of Invalid. A cancelled fetch does end up as Error.
    if (t.tooLarge) return Failed(FetchFailureReason::Invalid, "the answer is larger than 256 KB");
    if (code != CURLE_OK) return Failed(FetchFailureReason::Error, curl_easy_strerror(code));
    if (http == 429) {
        FetchResult r = Failed(FetchFailureReason::Throttled, "the server asks to wait");
        r.throttleSeconds = kDefaultThrottleSeconds;
        double seconds = 0;
        auto [end, ec] = std::from_chars(t.retryAfter.data(), t.retryAfter.data() + t.retryAfter.size(), seconds);
        // The wait is used only when the whole header is a number of seconds, 0 included. A
        // missing header, a negative number or the date form of Retry-After keeps the default of
        // 3600.
        if (ec == std::errc() && end == t.retryAfter.data() + t.retryAfter.size() && seconds >= 0)
            r.throttleSeconds = seconds;
        return r;
    }
    // The reason field keeps its default of Error here, so callers must look at the status first.
    if (http == 202) {
        FetchResult r;
        r.status = FetchStatus::Pending;
        r.detail = "the server has no configuration ready yet";
        return r;
    }
    if (http != 200) return Failed(FetchFailureReason::Error, "HTTP status " + std::to_string(http));
    return ParseAnswer(t.body);
}

}  // namespace services
