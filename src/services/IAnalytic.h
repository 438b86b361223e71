#pragma once
// The contract of an analytics backend. Event parameters are a JSON object (text keys; text,
// integer or real values), sent with their keys exactly as written.
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace services {

using TrackingParams = eng::Json;

class IAnalytic {
public:
    virtual ~IAnalytic() = default;
    virtual bool InitSuccess() const = 0;
    virtual void SetInitSuccess(bool success) = 0;
    virtual void Init(const std::vector<std::string>& args) = 0;
    virtual void TrackEvent(const std::string& eventName) { TrackEvent(eventName, TrackingParams::object()); }
    virtual void TrackEvent(const std::string& eventName, const TrackingParams& parameters) = 0;
    virtual void ApplicationOnPause(bool paused) = 0;
};

}  // namespace services
