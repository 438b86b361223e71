#include <gtest/gtest.h>

#include "../TestEngine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "services/BaseAdsAdapter.h"

using services::AdsLoadState;
using services::AdsType;

namespace {

// A handler whose network keeps whatever the last load said.
struct StickyHandler : services::AdStatusHandler {
    using AdStatusHandler::AdStatusHandler;
    bool InterstitialAdAvailable() override { return _Available; }
    bool RewardAdAvailable() override { return _Available; }
};

// An advert network whose loads the test answers by hand.
class ScriptedAdapter : public services::BaseAdsAdapter {
public:
    std::unique_ptr<services::AdStatusHandler> CreateAdHandler(AdsType type, const std::string& id) override {
        return std::make_unique<StickyHandler>(type, id);
    }
    struct Load {
        std::string id;
        double at;
    };
    std::vector<Load> loads;
    void DownloadAd(services::AdStatusHandler* ad) override {
        BaseAdsAdapter::DownloadAd(ad);
        loads.push_back({ad->_Id, eng::Time::RealTime()});
    }
    void Finish(bool ok) { AdDownloadCallback(CurrentDownload()->_Type, ok, ok ? "" : "no fill"); }
    void SetFullscreen(services::AdStatusHandler* h) { mCurrentFullscreenAd = h; }
};

services::BaseAdapterConfig Config(const std::string& rewarded, const std::string& interstitial,
                                   const std::string& placements = "") {
    services::BaseAdapterConfig c;
    c.Android.RewardedVideoId = rewarded;
    c.Android.InterstitialId = interstitial;
    c.Android.InterstitialAdPlacementConfig = placements;
    return c;
}

struct LoopWorld {
    testing_support::TestEngine te{1.0 / 30};
    ScriptedAdapter* adapter = eng::SceneObject::Create("Adapter")->Add<ScriptedAdapter>();
    explicit LoopWorld(const services::BaseAdapterConfig& c) {
        adapter->Init(c);
        adapter->StartAdsThread();
    }
    bool Until(const std::function<bool()>& cond, double seconds = 60) { return te->RunUntil(cond, int(seconds * 30)); }
};

}  // namespace

// High-priority handlers first in order, then the low-priority ones in rotation; a loaded advert
// is left alone; no load starts while a full-screen advert shows; a second start does nothing.
TEST(AdsRequestLoop, ServesHandlersByPriorityAndWaitsForFullscreenAdverts) {
    LoopWorld w(Config("rv1;rv2", "it1", "start;it2;casino;it3"));
    ScriptedAdapter& a = *w.adapter;
    ASSERT_EQ(a.HighPriority().size(), 2u);
    ASSERT_EQ(a.LowPriority().size(), 3u);
    ASSERT_TRUE(w.Until([&] { return a.loads.size() == 1; }));
    EXPECT_EQ(a.loads[0].id, "rv1");
    a.Finish(true);
    ASSERT_TRUE(w.Until([&] { return a.loads.size() == 2; }));
    EXPECT_EQ(a.loads[1].id, "it1");
    a.Finish(true);
    ASSERT_TRUE(w.Until([&] { return a.loads.size() == 3; }));
    EXPECT_EQ(a.loads[2].id, "it2") << "placements first, then the further ids";
    a.Finish(true);
    ASSERT_TRUE(w.Until([&] { return a.loads.size() == 4; }));
    EXPECT_EQ(a.loads[3].id, "it3");
    a.Finish(true);
    ASSERT_TRUE(w.Until([&] { return a.loads.size() == 5; }));
    EXPECT_EQ(a.loads[4].id, "rv2");
    a.Finish(true);
    // Everything is loaded: nothing more is asked.
    w.te->Frames(90);
    EXPECT_EQ(a.loads.size(), 5u);
    // rv1 is on screen and used up: its reload waits until the advert has closed.
    a.SetFullscreen(a.Handler("rv1"));
    a.Handler("rv1")->OnAdAvailabilityUpdate(false);
    w.te->Frames(90);
    EXPECT_EQ(a.loads.size(), 5u);
    a.SetFullscreen(nullptr);
    ASSERT_TRUE(w.Until([&] { return a.loads.size() == 6; }, 2));
    EXPECT_EQ(a.loads[5].id, "rv1");
    a.StartAdsThread();
    EXPECT_TRUE(a.RequestLoopStarted());
}

// A load that never answers fails after 30 s; failures back off 3, 5, 7, 9, 9 s, a success
// resets the count; all of it on unscaled time, so a time scale of 0 holds nothing up. A report
// for another kind leaves the load running. No high-priority handler: the loop ends at once.
TEST(AdsRequestLoop, TimeOutAndBackOffRunOnRealTime) {
    LoopWorld w(Config("rv1", ""));
    ScriptedAdapter& a = *w.adapter;
    eng::Time::SetScale(0);
    ASSERT_TRUE(w.Until([&] { return a.loads.size() == 1; }));
    a.AdDownloadCallback(AdsType::Interstitial, true, "");
    EXPECT_EQ(a.LoadState(), AdsLoadState::Downloading);
    ASSERT_TRUE(w.Until([&] { return a.loads.size() == 2; }, 40));
    const double timedOut = a.loads[1].at - a.loads[0].at;
    EXPECT_NEAR(timedOut, 30 + 3, 0.2) << "30 s time-out, then the first back-off";
    for (int i = 0; i < 4; ++i) {
        a.Finish(false);
        ASSERT_TRUE(w.Until([&] { return a.loads.size() == size_t(3 + i); }, 15));
    }
    const double expected[] = {5, 7, 9, 9};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a.loads[size_t(2 + i)].at - a.loads[size_t(1 + i)].at, expected[i], 0.15) << "failure " << i + 2;
    a.Finish(true);
    a.Handler("rv1")->OnAdAvailabilityUpdate(false);
    ASSERT_TRUE(w.Until([&] { return a.loads.size() == 7; }, 2));
    a.Finish(false);
    ASSERT_TRUE(w.Until([&] { return a.loads.size() == 8; }, 5));
    EXPECT_NEAR(a.loads[7].at - a.loads[6].at, 3, 0.15) << "after a success the back-off starts again";
    eng::Time::SetScale(1);

    LoopWorld none(Config("", ""));
    none.te->Frames(60);
    EXPECT_TRUE(none.adapter->loads.empty());
}

// An advert that has just become available is held back from the facade for one second but
// counts as loaded for the loop; a known-available advert is polled at most every 5 s.
TEST(AdsRequestLoop, HandlerStatusIsCachedAndHeldBackForASecond) {
    testing_support::TestEngine te(1.0 / 30);
    struct Polled : services::AdStatusHandler {
        using AdStatusHandler::AdStatusHandler;
        bool answer = false;
        int polls = 0;
        bool RewardAdAvailable() override {
            ++polls;
            return answer;
        }
    } h(AdsType::RewardedVideo, "");
    te->Frames(2);
    EXPECT_FALSE(h.IsAvailable(1));
    h.answer = true;
    te->RunFor(1.1);
    EXPECT_FALSE(h.IsAvailable(1)) << "became available just now";
    EXPECT_TRUE(h.IsAvailable(0));
    te->RunFor(0.55);
    EXPECT_FALSE(h.IsAvailable(1));
    te->RunFor(0.5);
    EXPECT_TRUE(h.IsAvailable(1));
    const int polls = h.polls;
    for (int i = 0; i < 60; ++i) {
        te->Frame();
        h.IsAvailable(1);
    }
    EXPECT_EQ(h.polls, polls) << "no poll within 5 s of the last one";
}
