#pragma once
// The source of "now" for the daily systems: the device clock in UTC, always trusted as server
// time. The server descriptions are kept on the component, but no server is queried.
#include <string>
#include <vector>

#include "framework/ManualSingletonMono.h"
#include "framework/Utility.h"

namespace framework {

class TimeServer : public ManualSingletonMono<TimeServer> {
public:
    enum class SecondType : int32_t { Second = 0, Tick = 1, FileTime = 2 };
    struct TimerServerFormat {
        std::string ServerURL;
        std::string TimeField;
        SecondType SecondTypeFormat = SecondType::Second;
    };

    // Work whether or not the component exists.
    static bool IsServerTime() { return true; }
    static DateTime CurrentDateTime() { return Utility::GetCurrentTime(); }

    std::vector<TimerServerFormat> servers;

protected:
    void OnAwake() override { ManualSingletonMono<TimeServer>::OnAwake(); }
};

}  // namespace framework
