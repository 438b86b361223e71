#pragma once
// The advert network built into the game. It behaves as an outside ad-mediation service does:
// adverts "load" after a delay, readiness is answered at once, and every event (loaded, failed,
// opened, rewarded, closed, availability) is delivered from the network's own worker thread.
// Showing an advert puts a full-screen advert card on screen (AdvertCard): a generated poster
// with a countdown (rewarded video 5 s, interstitial 3 s) and a close button that appears when
// the countdown ends. The banner is a strip along the bottom of the interface.
//
// The network keeps time by the engine's unscaled clock, handed to it every frame, so a time
// scale of 0 never holds it up and a headless test runs it frame by frame.
//
// A scenario file sets fill, delays and failures per advert kind: "ads_scenario.json" in the
// data folder, or the file named by --ads-scenario. Without one every advert fills. Example:
//   {"rewarded": {"reward": "afterClose", "rewardDelay": 0.5},
//    "interstitial": {"fill": false},
//    "banner": {"loadDelay": 2}}
// Keys of every kind ("banner", "interstitial", "rewarded", "offerwall"):
//   "fill" (true)        loads succeed; false: they fail with "no fill"
//   "loadDelay" (1)      seconds from a load request (or start) to its answer
//   "showFails" (false)  a show fails at once
//   "opens" (true)       false: a show never opens and reports nothing at all
//   "openDelay" (0.3)    seconds from a show to its opening
//   "closes" (true)      false: the closed event never comes
//   "seconds"            countdown of the card (rewarded 5, interstitial 3)
//   "autoClose" (false)  the card closes itself when its countdown ends
// Rewarded videos also: "reward" ("countdown": earned when the countdown ends; "afterClose":
// "rewardDelay" seconds after the closed event; "never") and "rewardDelay" (0.5).
// The offerwall also: "credits" (0), reported by a credit query.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/AdMediationService.h"
#include "services/ServiceWorker.h"

namespace services {

struct AdScenario {
    struct Kind {
        bool fill = true;
        double loadDelay = 1;
        bool showFails = false;
        bool opens = true;
        double openDelay = 0.3;
        bool closes = true;
        double seconds = 3;
        bool autoClose = false;
        std::string reward = "countdown";
        double rewardDelay = 0.5;
        int credits = 0;
    };
    Kind banner, interstitial, rewarded, offerwall;

    AdScenario();
    Kind& Of(AdsType kind);
    const Kind& Of(AdsType kind) const;
    // Reads a scenario text over the defaults; unknown keys and values of the wrong type are
    // ignored (logged). False for a text that is not a JSON object.
    bool Read(const std::string& text);
};

class LocalAdNetwork : public AdMediationService, public std::enable_shared_from_this<LocalAdNetwork> {
public:
    static constexpr const char* ScenarioFile = "ads_scenario.json";
    // The scenario file of this process (the --ads-scenario option); empty: the data folder's.
    static void SetScenarioPath(const std::string& path);
    static std::string ScenarioPath();

    // Starts with this scenario, or (none given) reads the scenario file on its worker at Init.
    explicit LocalAdNetwork(const AdScenario* scenario = nullptr);
    ~LocalAdNetwork() override;

    // Main thread, every frame: the network's clock (seconds of unscaled engine time).
    void Tick(double now);
    // Tests: blocks until the worker has delivered every event due by the last tick.
    void WaitIdle();
    AdScenario Scenario();

    // ---- AdMediationService ----
    void SetEventHandler(AdsType kind, EventHandler handler) override;
    void ShouldTrackNetworkState(bool) override {}
    void SetClientSideOfferwallCallbacks(bool) override {}
    void Init(const std::string& appKey, const std::vector<std::string>& units) override;
    void OnApplicationPause(bool) override {}
    void LoadInterstitial() override;
    void LoadBanner(bool top) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void ShowRewardedVideo() override;
    void ShowOfferwall(const std::string& placement) override;
    void GetOfferwallCredits() override;
    bool IsInterstitialReady(const std::string& instanceId = "") override;
    bool IsRewardedVideoAvailable(const std::string& instanceId = "") override;
    bool IsOfferwallAvailable() override;

    // ---- the advert card reports back (main thread) ----
    void CardCountdownDone(AdsType kind);
    void CardClosed(AdsType kind);
    void CardClicked(AdsType kind);

private:
    struct Timed {
        double due;
        uint64_t order;
        std::function<void()> fire;
    };
    // Any thread: runs `fire` on the worker once the clock has gone `delay` seconds on.
    void After(double delay, std::function<void()> fire);
    // Worker: hands the event to its kind's handler.
    void Emit(AdsType kind, AdEvent event, AdEventArgs args = {});
    void DeliverDue();
    void Show(AdsType kind);
    void MakeRewardedAvailable(double delay);

    std::mutex mMutex;
    std::map<AdsType, EventHandler> mHandlers;
    std::vector<Timed> mTimed;
    uint64_t mOrder = 0;
    AdScenario mScenario;
    bool mScenarioGiven = false;
    bool mClosed = false;
    bool mDeliveryPosted = false;
    std::atomic<double> mNow{0};
    std::atomic<bool> mInterstitialReady{false};
    std::atomic<bool> mRewardedAvailable{false};
    std::atomic<bool> mOfferwallAvailable{false};
    std::atomic<bool> mBannerLoaded{false};
    std::atomic<bool> mRewardEarned{false};
    // Last member: joined first, so no job outlives the state above.
    ServiceWorker mWorker{"LocalAdNetwork"};
};

}  // namespace services
