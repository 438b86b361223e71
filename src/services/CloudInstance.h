#pragma once
// Brings the app-services cloud up once and runs every callback that waits for it. The local
// cloud checks its dependencies on its own worker thread, as a real client does; the result is
// handed to the main thread, so every waiting callback runs there. One cloud per engine.
#include <functional>
#include <string>

namespace services {

class CloudInstance {
public:
    CloudInstance() = delete;

    enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

    static bool HasInstance();
    // Main thread. Runs `callback` at once when the cloud is up; otherwise keeps it and, unless a
    // check is already under way, starts one. After a failed check the callbacks stay: the next
    // call checks again, and a success runs all of them in the order they came.
    static void ChecAndTryInit(std::function<void()> callback);
    // The dependency check runs on the cloud's worker thread. The local cloud is available unless
    // the scenario file "cloud_scenario.json" in the data folder says otherwise, e.g.
    // {"dependencies": "UnavailableMissing"}.
    static std::string StatusName(DependencyStatus status);
    static constexpr const char* ScenarioFile = "cloud_scenario.json";
};

}  // namespace services
