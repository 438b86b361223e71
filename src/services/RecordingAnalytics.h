#pragma once
// An analytics backend that keeps every event it is given, in order, and writes each to the
// debug log. It stands where the online analytics services plug in, so what the game reports
// can be read back (tests, headless runs).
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
        eng::Log::Debug("[Analytics] {} {}", eventName, eng::DumpJson(parameters));
        mEvents.push_back({eventName, parameters});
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

private:
    bool mInitSuccess = false;
    std::vector<Event> mEvents;
    std::vector<bool> mPauses;
};

}  // namespace services
