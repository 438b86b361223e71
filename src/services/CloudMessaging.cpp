/*
 * Waits for the cloud, then does the file work on a worker and raises the events on the main
 * thread. Init posts the token job and the first message read; each later resume posts another
 * read. The jobs carry copies of paths and hand their results over by value, so they don't touch
 * the component. Token and signals sit in an engine slot, which lets listeners subscribe without a
 * CloudMessaging object.
 */
#include "services/CloudMessaging.h"

#include <filesystem>
#include <random>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/Utility.h"
#include "services/CloudInstance.h"
#include "services/ServiceWorker.h"

namespace services {

namespace {

struct MessagingState {
    eng::Signal<const TokenReceivedEventArgs&> tokenReceived;
    eng::Signal<const MessageReceivedEventArgs&> messageReceived;
    // Empty until the first token job's result reaches the main thread.
    std::optional<std::string> token;
};

MessagingState& State() { return eng::Runtime::Current().Slot<MessagingState>(); }

std::string NewToken() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    // Makes 40 hexadecimal digits; a draw of 27, for example, leaves 11 and appends 'b'.
    for (int i = 0; i < 40; ++i) token += kHex[device() % 16];
    return token;
}

// A key that is absent or holds something other than a string gives an empty text, so one bad
// field does not cost the message.
std::string Text(const eng::Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Worker thread: the messages waiting in the file, which is then emptied.
std::vector<MessageReceivedEventArgs> TakeMessages(const std::filesystem::path& path) {
    std::vector<MessageReceivedEventArgs> out;
    if (!eng::Files::Exists(path)) return out;
    std::optional<eng::Json> json;
    try {
        json = eng::ParseJson(eng::Files::ReadAll(path));
    } catch (const eng::FileError& e) {
        eng::Log::Warn("[CloudMessaging] {}", e.what());
        return out;
    }
    if (!json || !json->is_array()) {
        eng::Log::Warn("[CloudMessaging] {} is not a JSON array of messages; left as it is", path.string());
        return out;
    }
    for (const eng::Json& m : *json) {
        // Entries that are not objects are skipped and the rest still go out.
        if (!m.is_object()) continue;
        MessageReceivedEventArgs args;
        args.MessageId = Text(m, "message_id");
        args.From = Text(m, "from");
        args.Title = Text(m, "title");
        args.Body = Text(m, "body");
        if (auto it = m.find("data"); it != m.end() && it->is_object()) args.Data = *it;
        out.push_back(std::move(args));
    }
    // Tests the array and not the result: [5] yields no message but is still cleared, while an
    // already empty array causes no write.
    if (!json->empty()) {
        try {
            eng::Files::WriteAllDurable(path, "[]\n");
        } catch (const eng::FileError& e) {
            // The messages are returned even if clearing fails; the file then still holds them,
            // and the next read returns them again.
            eng::Log::Warn("[CloudMessaging] {}", e.what());
        }
    }
    return out;
}

void Deliver(const std::vector<MessageReceivedEventArgs>& messages) {
    for (const MessageReceivedEventArgs& m : messages) State().messageReceived.Emit(m);
}

}  // namespace

eng::Signal<const TokenReceivedEventArgs&>& CloudMessaging::EventOnTokenReceived() { return State().tokenReceived; }
eng::Signal<const MessageReceivedEventArgs&>& CloudMessaging::EventOnMessageReceived() {
    return State().messageReceived;
}

std::optional<std::string> CloudMessaging::MessagingToken() {
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    // Reading the token creates no state, so asking early, or without an engine, simply gives
    // nothing.
    MessagingState* s = rt ? rt->FindSlot<MessagingState>() : nullptr;
    return s ? s->token : std::nullopt;
}

CloudMessaging::~CloudMessaging() { mWorker.reset(); }

void CloudMessaging::OnStart() {
    framework::MainThreadDispatcher::Resolve();
    // The cloud may come up after this component is gone, so the callback holds a Ref and checks
    // it before use.
    eng::Ref<CloudMessaging> self(this);
    CloudInstance::ChecAndTryInit([self] {
        if (CloudMessaging* messaging = self.Get()) messaging->Init();
    });
}

void CloudMessaging::OnAppPause(bool paused) {
    // Before Init there is no worker for ReadMessages to post to.
    if (!paused && mInited) ReadMessages();
}

void CloudMessaging::WaitForProvider() {
    if (mWorker) mWorker->WaitIdle();
}

void CloudMessaging::Init() {
    if (mInited) return;
    mInited = true;
    // Must exist before the two posts below, since ReadMessages uses it unchecked.
    mWorker = std::make_unique<ServiceWorker>("CloudMessaging");
    std::filesystem::path tokenPath = framework::Utility::GetSavePath() + TokenFile;
    // Loads the stored token, or makes and saves one when the file is missing or blank. The line
    // end added on saving is stripped on loading: "ab12\n" gives "ab12".
    mWorker->Post([tokenPath] {
        std::string token;
        try {
            if (eng::Files::Exists(tokenPath)) token = eng::Files::ReadAll(tokenPath);
            while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
            if (token.empty()) {
                token = NewToken();
                eng::Files::WriteAllDurable(tokenPath, token + "\n");
            }
        } catch (const eng::FileError& e) {
            eng::Log::Warn("[CloudMessaging] {}", e.what());
            // After a failed read a new token serves this run unsaved; after a failed write the
            // one just made is kept.
            if (token.empty()) token = NewToken();
        }
        framework::MainThreadDispatcher::Enqueue([token] {
            MessagingState& s = State();
            s.token = token;
            s.tokenReceived.Emit(TokenReceivedEventArgs{token});
        });
    });
    ReadMessages();
}

void CloudMessaging::ReadMessages() {
    std::filesystem::path path = framework::Utility::GetSavePath() + MessagesFile;
    mWorker->Post([path] {
        std::vector<MessageReceivedEventArgs> messages = TakeMessages(path);
        // An empty read queues nothing on the main thread.
        if (messages.empty()) return;
        framework::MainThreadDispatcher::Enqueue([messages = std::move(messages)] { Deliver(messages); });
    });
}

}  // namespace services
