#pragma once
// An analytics backend that keeps the events it is given, in order (the latest kHistory of
// them), and writes each to the debug log, so what a backend received can be read back. The
// game's backends build on it.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "services/IAnalytic.h"

namespace services {

class RecordingAnalytics : public IAnalytic {
public:
    struct Event {
        std::string name;
        TrackingParams parameters;
    };

    bool InitSuccess() const override { return mInitSuccess; }
    void SetInitSuccess(bool success) override { mInitSuccess = success; }
    void Init(const std::vector<std::string>& /*args*/) override { mInitSuccess = true; }
    using IAnalytic::TrackEvent;
    void TrackEvent(const std::string& eventName, const TrackingParams& parameters) override {
        Keep(eventName, parameters);
    }
    void ApplicationOnPause(bool paused) override { mPauses.push_back(paused); }

    const std::vector<Event>& Events() const { return mEvents; }
    const std::vector<bool>& Pauses() const { return mPauses; }
    // The events of that name, in order.
    std::vector<Event> Named(const std::string& name) const {
        std::vector<Event> out;
        for (const Event& e : mEvents)
            if (e.name == name) out.push_back(e);
        return out;
    }
    void Clear() { mEvents.clear(); }

    static constexpr size_t kHistory = 4096;

protected:
    void Keep(const std::string& eventName, const TrackingParams& parameters) {
        eng::Log::Debug("[Analytics] {} {}", eventName, eng::DumpJson(parameters));
        if (mEvents.size() >= kHistory) mEvents.erase(mEvents.begin(), mEvents.begin() + kHistory / 2);
        mEvents.push_back({eventName, parameters});
    }
    bool mInitSuccess = false;

private:
    std::vector<Event> mEvents;
    std::vector<bool> mPauses;
};

}  // namespace services
