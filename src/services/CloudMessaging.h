#pragma once
// Push messaging through the local provider: a token made once and kept in the data folder, and
// messages delivered from "messages.json" in the data folder (read at start-up and on each
// resume; delivered messages are taken out of the file). The files are read on a worker thread;
// token and message events are raised on the main thread. Events and token are per engine.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "framework/SingletonMono.h"
#include "services/ServiceWorker.h"

namespace services {

struct TokenReceivedEventArgs {
    std::string Token;
};

struct MessageReceivedEventArgs {
    std::string MessageId;
    std::string From;
    std::string Title;
    std::string Body;
    eng::Json Data = eng::Json::object();
};

class CloudMessaging : public framework::SingletonMono<CloudMessaging> {
public:
    static constexpr const char* TokenFile = "messaging_token";
    static constexpr const char* MessagesFile = "messages.json";

    ~CloudMessaging() override;

    static eng::Signal<const TokenReceivedEventArgs&>& EventOnTokenReceived();
    static eng::Signal<const MessageReceivedEventArgs&>& EventOnMessageReceived();
    // The last token received, or nothing.
    static std::optional<std::string> MessagingToken();

    // Waits until the files read so far have been delivered to the main thread's queue (tests).
    void WaitForProvider();

protected:
    void OnStart() override;
    void OnAppPause(bool paused) override;

private:
    void Init();
    void ReadMessages();

    bool mInited = false;
    std::unique_ptr<ServiceWorker> mWorker;
};

}  // namespace services
