/*
 * Plays the part of an advert service inside the game. Load and show requests put a closure on a
 * timed list through After, and Tick posts a worker job once something on that list is due. That
 * job, DeliverDue, runs the due closures, which update the readiness flags and pass events to the
 * game's handlers through Emit. A show that opens goes on to an AdvertCard on the main thread,
 * whose callbacks come back as new timed closures. mMutex guards the list, the handlers and the
 * scenario, and is released before a closure or handler runs. The last part keeps one service per
 * engine runtime and gives a local network its clock.
 */
#include "services/LocalAdNetwork.h"

#include <algorithm>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/Utility.h"
#include "services/AdvertCard.h"

namespace services {

namespace {

// Guards gScenarioPath, which is shared by the whole process and not tied to one network.
std::mutex gPathMutex;
std::string gScenarioPath;

constexpr const char* kNoFill = "no fill";

// Lays the keys of one advert kind over k. A key that is absent, unknown or of the wrong type
// leaves the field as it was, so one bad entry costs a warning and not the rest of the scenario.
void ReadKind(const eng::Json& json, AdScenario::Kind& k, const std::string& name) {
    auto wrong = [&name](const char* key) { eng::Log::Warn("[LocalAdNetwork] Scenario \"{}\": \"{}\" has the wrong type", name, key); };
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const eng::Json& v = it.value();
        auto flag = [&](bool& out) {
            if (v.is_boolean()) out = v.get<bool>();
            else wrong(key.c_str());
        };
        // A negative number is turned down with the same warning as a wrong type: After adds these
        // values to the clock, and a due time must not lie before the request.
        auto number = [&](double& out) {
            if (v.is_number() && v.get<double>() >= 0) out = v.get<double>();
            else wrong(key.c_str());
        };
        if (key == "fill") flag(k.fill);
        else if (key == "loadDelay") number(k.loadDelay);
        else if (key == "showFails") flag(k.showFails);
        else if (key == "opens") flag(k.opens);
        else if (key == "openDelay") number(k.openDelay);
        else if (key == "closes") flag(k.closes);
        else if (key == "seconds") number(k.seconds);
        else if (key == "autoClose") flag(k.autoClose);
        else if (key == "rewardDelay") number(k.rewardDelay);
        else if (key == "reward") {
            // Show results depend on comparing this text with "countdown" and "afterClose", so a
            // word outside the three is refused here and the earlier value stays.
            if (v.is_string() && (v == "countdown" || v == "afterClose" || v == "never")) k.reward = v.get<std::string>();
            else wrong("reward");
        } else if (key == "credits") {
            // Whole numbers only: 25 is taken, 2.5 is refused with a warning.
            if (v.is_number_integer()) k.credits = v.get<int>();
            else wrong("credits");
        } else {
            eng::Log::Warn("[LocalAdNetwork] Scenario \"{}\": unknown key \"{}\"", name, key);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- scenario

AdScenario::AdScenario() {
    // Only the departures from Kind's defaults are set; interstitial keeps its 3 seconds.
    rewarded.seconds = 5;
    banner.seconds = 0;
    offerwall.seconds = 0;
}

AdScenario::Kind& AdScenario::Of(AdsType kind) {
    switch (kind) {
        case AdsType::Banner: return banner;
        case AdsType::RewardedVideo: return rewarded;
        case AdsType::OfferWall: return offerwall;
        // Interstitial has no case of its own, so it lands here together with any value not listed
        // above.
        default: return interstitial;
    }
}

// The cast is sound because the other overload only picks a member and writes nothing.
const AdScenario::Kind& AdScenario::Of(AdsType kind) const { return const_cast<AdScenario*>(this)->Of(kind); }

bool AdScenario::Read(const std::string& text) {
    std::optional<eng::Json> json = eng::ParseJson(text);
    if (!json || !json->is_object()) return false;
    // Each kind is laid over what is already there: {"rewarded": {"loadDelay": 0}} changes that
    // one delay and nothing else. The result is true for any JSON object, even if each of its
    // entries was refused.
    for (auto it = json->begin(); it != json->end(); ++it) {
        Kind* k = it.key() == "banner" ? &banner
                  : it.key() == "interstitial" ? &interstitial
                  : it.key() == "rewarded" ? &rewarded
                  : it.key() == "offerwall" ? &offerwall
                                            : nullptr;
        if (!k || !it.value().is_object()) {
            eng::Log::Warn("[LocalAdNetwork] Scenario: \"{}\" is not an advert kind", it.key());
            // Skips this entry only; the kinds after it are still read.
            continue;
        }
        ReadKind(it.value(), *k, it.key());
    }
    return true;
}

// ---------------------------------------------------------------- network

void LocalAdNetwork::SetScenarioPath(const std::string& path) {
    std::lock_guard lock(gPathMutex);
    gScenarioPath = path;
}

std::string LocalAdNetwork::ScenarioPath() {
    {
        std::lock_guard lock(gPathMutex);
        if (!gScenarioPath.empty()) return gScenarioPath;
    }
    // The two parts are joined as they are, so the save path has to bring its own trailing
    // separator.
    return framework::Utility::GetSavePath() + ScenarioFile;
}

LocalAdNetwork::LocalAdNetwork(const AdScenario* scenario) {
    if (scenario) {
        mScenario = *scenario;
        // Tells Init to leave the scenario file alone, so a scenario given here is never
        // overwritten by one on disk.
        mScenarioGiven = true;
    }
}

LocalAdNetwork::~LocalAdNetwork() {
    std::lock_guard lock(mMutex);
    // After, Tick, Emit and DeliverDue all stop at this flag, so from here on nothing new is
    // timed, posted or handed out while the members go.
    mClosed = true;
    mTimed.clear();
    mHandlers.clear();
}

// Returns a copy, because the job posted by Init may replace mScenario on the worker while another
// thread is reading it.
AdScenario LocalAdNetwork::Scenario() {
    std::lock_guard lock(mMutex);
    return mScenario;
}

void LocalAdNetwork::Tick(double now) {
    // Stored before the early returns below, so the clock moves on even while a delivery is still
    // posted or running.
    mNow.store(now);
    std::lock_guard lock(mMutex);
    // At most one delivery job is outstanding. Events that fall due meanwhile are not lost: they
    // stay in mTimed, and the first tick after DeliverDue clears the flag finds them.
    if (mDeliveryPosted || mClosed) return;
    const bool due = std::any_of(mTimed.begin(), mTimed.end(), [now](const Timed& t) { return t.due <= now; });
    if (!due) return;
    mDeliveryPosted = true;
    // The job holds a weak pointer, so a posted delivery does not keep the network alive.
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    mWorker.Post([weak] {
        if (auto self = weak.lock()) self->DeliverDue();
    });
}

void LocalAdNetwork::WaitIdle() { mWorker.WaitIdle(); }

// Counts from the last tick, not from the real time of the call: with the clock at 12.0 a delay of
// 0.3 is due at 12.3 and runs after the first tick at or past that. Nothing runs inside this call,
// even with a delay of 0, so callers may hold a half-finished state while they request events.
// mOrder keeps events with equal due times in request order.
void LocalAdNetwork::After(double delay, std::function<void()> fire) {
    std::lock_guard lock(mMutex);
    if (mClosed) return;
    mTimed.push_back({mNow.load() + delay, ++mOrder, std::move(fire)});
}

void LocalAdNetwork::DeliverDue() {
    // Read once, so the pass has a fixed limit. A closure that adds an event with delay 0 gets it
    // delivered in this same pass if the clock has not moved, otherwise after a later tick.
    const double now = mNow.load();
    while (true) {
        std::function<void()> fire;
        {
            std::lock_guard lock(mMutex);
            auto it = mTimed.end();
            // Picks the earliest due event, and among equal times the one requested first. Due
            // times 10.2 (order 5), 10.0 (order 7) and 10.0 (order 6) run as 6, 7, 5. The search
            // starts again each round because closures may add events.
            for (auto i = mTimed.begin(); i != mTimed.end(); ++i)
                if (i->due <= now && (it == mTimed.end() || i->due < it->due || (i->due == it->due && i->order < it->order)))
                    it = i;
            if (it == mTimed.end() || mClosed) {
                // Cleared under the same lock that found the list without due events, so a Tick
                // cannot see the flag still set after this pass has given up looking.
                mDeliveryPosted = false;
                return;
            }
            fire = std::move(it->fire);
            mTimed.erase(it);
        }
        // Runs without the lock: closures call Emit, Scenario and After, which lock mMutex
        // themselves, and a std::mutex must not be locked twice by one thread.
        fire();
    }
}

// Copies the handler under the lock and calls it after release, so a handler may call back into
// the network, even to replace itself. An event whose kind has no handler is dropped.
void LocalAdNetwork::Emit(AdsType kind, AdEvent event, AdEventArgs args) {
    EventHandler handler;
    {
        std::lock_guard lock(mMutex);
        if (mClosed) return;
        auto it = mHandlers.find(kind);
        if (it != mHandlers.end()) handler = it->second;
    }
    if (handler) handler(event, args);
}

void LocalAdNetwork::SetEventHandler(AdsType kind, EventHandler handler) {
    std::lock_guard lock(mMutex);
    mHandlers[kind] = std::move(handler);
}

// Only the rewarded video and the offerwall start loading here, and only if their unit names are
// in the list; banners and interstitials wait for a load call. The scenario is in place before the
// load delays are read, since both happen in one job. A file that does not exist leaves the
// defaults without a warning.
void LocalAdNetwork::Init(const std::string& /*appKey*/, const std::vector<std::string>& units) {
    const bool readFile = !mScenarioGiven;
    const std::string path = readFile ? ScenarioPath() : std::string();
    const bool rewarded = std::find(units.begin(), units.end(), "rewardedvideo") != units.end();
    const bool offerwall = std::find(units.begin(), units.end(), "offerwall") != units.end();
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    // The scenario is read on the worker, as a real service reads its settings off the main thread.
    mWorker.Post([weak, readFile, path, rewarded, offerwall] {
        auto self = weak.lock();
        if (!self) return;
        if (readFile && eng::Files::Exists(path)) {
            AdScenario scenario;
            bool ok = false;
            try {
                ok = scenario.Read(eng::Files::ReadAll(path));
            } catch (const eng::FileError& e) {
                eng::Log::Warn("[LocalAdNetwork] {}", e.what());
            }
            if (ok) {
                std::lock_guard lock(self->mMutex);
                self->mScenario = scenario;
                eng::Log::Info("[LocalAdNetwork] Advert scenario from {}", path);
            } else {
                eng::Log::Warn("[LocalAdNetwork] {} is not a scenario object; every advert fills", path);
            }
        }
        if (rewarded) self->MakeRewardedAvailable(self->Scenario().rewarded.loadDelay);
        if (offerwall) {
            const AdScenario::Kind k = self->Scenario().offerwall;
            self->After(k.loadDelay, [weak, fill = k.fill] {
                if (auto s = weak.lock()) {
                    // Set before the event goes out, so a handler that asks IsOfferwallAvailable
                    // gets the new answer.
                    s->mOfferwallAvailable = fill;
                    s->Emit(AdsType::OfferWall, AdEvent::OfferwallAvailable, {fill, "", {}});
                }
            });
        }
    });
}

// Used for the first video and again after each closed one. The fill setting is looked up when the
// delay has passed, and the event is sent with either result, true or false.
void LocalAdNetwork::MakeRewardedAvailable(double delay) {
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    After(delay, [weak] {
        auto s = weak.lock();
        if (!s) return;
        const bool fill = s->Scenario().rewarded.fill;
        s->mRewardedAvailable = fill;
        s->Emit(AdsType::RewardedVideo, AdEvent::RewardedVideoAvailabilityChanged, {fill, "", {}});
    });
}

void LocalAdNetwork::LoadInterstitial() {
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    // Fill and delay are those at the time of the request; a scenario read later does not alter a
    // load under way.
    const AdScenario::Kind k = Scenario().interstitial;
    After(k.loadDelay, [weak, fill = k.fill] {
        auto s = weak.lock();
        if (!s) return;
        // A failed load also clears readiness left by an earlier one.
        s->mInterstitialReady = fill;
        if (fill) s->Emit(AdsType::Interstitial, AdEvent::InterstitialReady);
        else s->Emit(AdsType::Interstitial, AdEvent::InterstitialLoadFailed, {false, kNoFill, {}});
    });
}

void LocalAdNetwork::LoadBanner(bool /*top*/) {
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    const AdScenario::Kind k = Scenario().banner;
    After(k.loadDelay, [weak, fill = k.fill] {
        auto s = weak.lock();
        if (!s) return;
        s->mBannerLoaded = fill;
        if (fill) s->Emit(AdsType::Banner, AdEvent::BannerLoaded);
        else s->Emit(AdsType::Banner, AdEvent::BannerLoadFailed, {false, kNoFill, {}});
    });
}

void LocalAdNetwork::DisplayBanner() {
    // A call before the banner has loaded does nothing and is not remembered, so the game has to
    // ask again after BannerLoaded. Hiding keeps the flag, and the banner can be shown again
    // without a new load.
    if (mBannerLoaded) AdvertCard::ShowBanner(true);
}

void LocalAdNetwork::HideBanner() { AdvertCard::ShowBanner(false); }

void LocalAdNetwork::ShowInterstitial() { Show(AdsType::Interstitial); }

void LocalAdNetwork::ShowRewardedVideo() { Show(AdsType::RewardedVideo); }

// Checks readiness at the call and not at the opening. A refused show is answered 0.1 seconds
// later from the worker and, under showFails, leaves the advert ready for another try.
void LocalAdNetwork::Show(AdsType kind) {
    const bool rewarded = kind == AdsType::RewardedVideo;
    const AdScenario::Kind k = Scenario().Of(kind);
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    const bool ready = rewarded ? mRewardedAvailable.load() : mInterstitialReady.load();
    if (!ready || k.showFails) {
        After(0.1, [weak, kind, rewarded] {
            if (auto s = weak.lock())
                s->Emit(kind, rewarded ? AdEvent::RewardedVideoShowFailed : AdEvent::InterstitialShowFailed,
                        {false, "show failed", {}});
        });
        return;
    }
    // The advert is used up by its show.
    if (rewarded) mRewardedAvailable = false;
    else mInterstitialReady = false;
    // Starts the new show with no reward earned; it has to happen before the card can report
    // anything.
    mRewardEarned = false;
    // The advert is already used up here. A rewarded video then stays unavailable, since only Init
    // and a closing card load the next one.
    if (!k.opens) return;
    After(k.openDelay, [weak, kind, rewarded, k] {
        auto s = weak.lock();
        if (!s) return;
        if (rewarded) {
            // Availability drops before the opening is reported, so the game hears that the video
            // is spent before it hears that it runs.
            s->Emit(kind, AdEvent::RewardedVideoAvailabilityChanged, {false, "", {}});
            s->Emit(kind, AdEvent::RewardedVideoOpened);
            s->Emit(kind, AdEvent::RewardedVideoStarted);
        } else {
            s->Emit(kind, AdEvent::InterstitialOpened);
            s->Emit(kind, AdEvent::InterstitialShowSucceeded);
        }
        // The card is the network's own screen; it goes up on the main thread.
        framework::MainThreadDispatcher::Enqueue([weak, kind, k] {
            AdvertCard::Request request;
            request.kind = kind;
            request.seconds = float(k.seconds);
            request.autoClose = k.autoClose;
            // The card may outlast the network, so its three callbacks hold weak pointers and do
            // nothing once the network is gone.
            request.onCountdownDone = [weak, kind] {
                if (auto n = weak.lock()) n->CardCountdownDone(kind);
            };
            request.onClosed = [weak, kind] {
                if (auto n = weak.lock()) n->CardClosed(kind);
            };
            request.onClicked = [weak, kind] {
                if (auto n = weak.lock()) n->CardClicked(kind);
            };
            AdvertCard::Present(std::move(request));
        });
    });
}

void LocalAdNetwork::CardCountdownDone(AdsType kind) {
    if (kind != AdsType::RewardedVideo) return;
    const AdScenario::Kind k = Scenario().rewarded;
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    // The card calls on the main thread; a delay of 0 moves the events to the worker, where the
    // others come from. Ended is sent whatever the reward setting, the reward only for
    // "countdown".
    After(0, [weak, k] {
        auto s = weak.lock();
        if (!s) return;
        s->Emit(AdsType::RewardedVideo, AdEvent::RewardedVideoEnded);
        if (k.reward == "countdown") {
            s->mRewardEarned = true;
            s->Emit(AdsType::RewardedVideo, AdEvent::RewardedVideoRewarded, {false, "DefaultRewardedVideo", {}});
        }
    });
}

// With the default delays and "afterClose", a card closed at clock 20.0 gives the closed event at
// 20.0, the reward at 20.5 and the next video at 21.0. The closed event is requested first, so it
// still leads when rewardDelay is 0. With closes false the reward and the next load come all the
// same.
void LocalAdNetwork::CardClosed(AdsType kind) {
    const AdScenario::Kind k = Scenario().Of(kind);
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    const bool rewarded = kind == AdsType::RewardedVideo;
    if (k.closes) {
        After(0, [weak, kind, rewarded] {
            if (auto s = weak.lock()) s->Emit(kind, rewarded ? AdEvent::RewardedVideoClosed : AdEvent::InterstitialClosed);
        });
    }
    if (rewarded && k.reward == "afterClose" && !mRewardEarned) {
        After(k.rewardDelay, [weak] {
            auto s = weak.lock();
            if (!s) return;
            s->mRewardEarned = true;
            s->Emit(AdsType::RewardedVideo, AdEvent::RewardedVideoRewarded, {false, "DefaultRewardedVideo", {}});
        });
    }
    // The next video loads by itself; an interstitial waits for its next load request.
    if (rewarded) MakeRewardedAvailable(k.loadDelay);
}

void LocalAdNetwork::CardClicked(AdsType kind) {
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    After(0, [weak, kind] {
        if (auto s = weak.lock())
            s->Emit(kind, kind == AdsType::RewardedVideo ? AdEvent::RewardedVideoClicked : AdEvent::InterstitialClicked,
                    {false, "DefaultRewardedVideo", {}});
    });
}

void LocalAdNetwork::ShowOfferwall(const std::string& /*placement*/) {
    // The local network's offerwall has no offers: it opens and closes at once.
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    // Availability is taken at the call; a change during the 0.1 seconds does not alter the
    // answer.
    const bool available = mOfferwallAvailable.load();
    After(0.1, [weak, available] {
        auto s = weak.lock();
        if (!s) return;
        if (!available) {
            s->Emit(AdsType::OfferWall, AdEvent::OfferwallShowFailed, {false, "no offers", {}});
            return;
        }
        s->Emit(AdsType::OfferWall, AdEvent::OfferwallOpened);
        s->Emit(AdsType::OfferWall, AdEvent::OfferwallClosed);
    });
}

void LocalAdNetwork::GetOfferwallCredits() {
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    const AdScenario::Kind k = Scenario().offerwall;
    After(0.2, [weak, k] {
        auto s = weak.lock();
        if (!s) return;
        if (!k.fill) {
            s->Emit(AdsType::OfferWall, AdEvent::OfferwallCreditsFailed, {false, kNoFill, {}});
            return;
        }
        // The amount travels as text: credits of 25 arrive as "25" under the key "credits".
        s->Emit(AdsType::OfferWall, AdEvent::OfferwallCredited, {true, "", {{"credits", std::to_string(k.credits)}}});
    });
}

// The three queries read atomics without the mutex, so they answer at once from any thread; the
// instance id plays no part.
bool LocalAdNetwork::IsInterstitialReady(const std::string& /*instanceId*/) { return mInterstitialReady; }
bool LocalAdNetwork::IsRewardedVideoAvailable(const std::string& /*instanceId*/) { return mRewardedAvailable; }
bool LocalAdNetwork::IsOfferwallAvailable() { return mOfferwallAvailable; }

// ---------------------------------------------------------------- the engine's agent

namespace {

// Held once per engine runtime. A hook of 0 means that no frame hook is installed.
struct AgentSlot {
    std::shared_ptr<AdMediationService> service;
    eng::Runtime::HookId hook = 0;
};

}  // namespace

// Makes a LocalAdNetwork on first use if no service was set. The slot owns the service, so a
// reference kept across SetAdMediationService may no longer be valid.
AdMediationService& AdMediation() {
    eng::Runtime& rt = eng::Runtime::Current();
    AgentSlot& slot = rt.Slot<AgentSlot>();
    if (!slot.service) SetAdMediationService(nullptr);
    return *slot.service;
}

void SetAdMediationService(std::shared_ptr<AdMediationService> service) {
    eng::Runtime& rt = eng::Runtime::Current();
    AgentSlot& slot = rt.Slot<AgentSlot>();
    // The old hook goes before the service is replaced, so that hooks do not pile up with each
    // change of service.
    if (slot.hook) rt.RemoveHook(slot.hook);
    slot.hook = 0;
    if (!service) service = std::make_shared<LocalAdNetwork>();
    slot.service = service;
    framework::MainThreadDispatcher::Resolve();
    if (auto local = std::dynamic_pointer_cast<LocalAdNetwork>(service)) {
        std::weak_ptr<LocalAdNetwork> weak = local;
        // Sets the clock before the first request. Otherwise mNow would be 0, and a load with a
        // delay of 1 second made at real time 100 would be due at 1, which is at once.
        local->Tick(eng::Time::RealTime());
        slot.hook = rt.AddHook(
            eng::Phase::PlatformEvents,
            [weak] {
                if (auto n = weak.lock()) n->Tick(eng::Time::RealTime());
            },
            0);
    }
}

}  // namespace services
