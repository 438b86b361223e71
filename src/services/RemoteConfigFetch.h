#pragma once
// What one remote configuration fetch brings back, and the HTTP(S) fetch behind it: a GET of the
// configured address whose answer is a JSON object of key to text value. Fetches run on a worker
// thread and read no engine state.
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace services {

enum class FetchStatus { Success, Failure, Pending };
// Why a fetch failed: the server asked us to wait, the request went wrong, or the answer was unusable.
enum class FetchFailureReason { Unknown, Throttled, Error, Invalid };
const char* FetchFailureReasonName(FetchFailureReason reason);

struct FetchResult {
    FetchStatus status = FetchStatus::Failure;
    FetchFailureReason reason = FetchFailureReason::Error;
    std::map<std::string, std::string> values;  // on success
    double throttleSeconds = 0;                 // when throttled: how long the server asks us to wait
    std::string detail;                         // for the log
};

class IRemoteConfigFetcher {
public:
    virtual ~IRemoteConfigFetcher() = default;
    // Worker thread. Gives up early once `cancel` is set.
    virtual FetchResult Fetch(const std::atomic<bool>& cancel) = 0;
};

class HttpRemoteConfigFetcher final : public IRemoteConfigFetcher {
public:
    static constexpr size_t kMaxAnswerBytes = 256 * 1024;
    static constexpr double kDefaultTimeoutSeconds = 10;
    static constexpr double kDefaultThrottleSeconds = 3600;

    // An empty address fails every fetch with Error.
    explicit HttpRemoteConfigFetcher(std::string url, double timeoutSeconds = kDefaultTimeoutSeconds);
    FetchResult Fetch(const std::atomic<bool>& cancel) override;

    // Reads an answer body: a JSON object whose values are text (numbers and booleans are taken
    // as their text). Anything else is Invalid.
    static FetchResult ParseAnswer(const std::string& body);

private:
    std::string mUrl;
    double mTimeoutSeconds;
};

}  // namespace services
