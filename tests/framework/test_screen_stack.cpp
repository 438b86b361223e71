// The screen stack: opening and closing by identifier, caching, layers, the back key, screen
// time, the banner strip and the system loading overlay, with small screens registered here.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../TestEngine.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "framework/SystemLoadingPopup.h"

using framework::BaseUIMenu;
using framework::CanvasManager;
using framework::eUILayer;
using framework::UIParams;

namespace {

// What the probe screens did, in order ("pop:Popup/A", "enable:MainMenu", "init:MainMenu", ...).
std::vector<std::string> gLog;
// How often each template was built, by identifier. Reading an identifier that was never built
// through [] adds it with 0, which is what the checks for "not built" rely on.
std::map<std::string, int> gBuilt;

// A screen that records the calls it gets, in gLog for the order across screens and in its own
// fields for what one instance received. The two flags let a test change how it reacts to closing
// and to the back key.
class ProbeScreen : public BaseUIMenu {
public:
    bool declineClose = false;
    bool handlesBack = true;
    int inits = 0;
    std::string lastTitle;
    std::vector<uint64_t> backFrames;

    void OnEnable() override { gLog.push_back("enable:" + UIIdentifier()); }
    // Runs on each opening, also when an idle instance is reused, so inits counts openings and not
    // instances. Without a first parameter, lastTitle takes the fallback of UIParam.
    void Init(const UIParams& p) override {
        ++inits;
        lastTitle = framework::UIParam<std::string>(p, 0);
        gLog.push_back("init:" + UIIdentifier());
    }
    // The entry is logged before the decision, so a refused close shows in gLog too. The base Pop
    // does the actual closing; leaving it out keeps the screen open.
    void Pop() override {
        gLog.push_back("pop:" + UIIdentifier());
        if (!declineClose) BaseUIMenu::Pop();
    }
    // Stores the frame number and closes nothing, so the same screen stays on top and the spacing
    // of repeated presses can be measured.
    void HandleSafeChoice() override {
        if (handlesBack) backFrames.push_back(eng::Time::FrameCount());
    }
};

// A screen that keeps the base operations.
class PlainScreen : public BaseUIMenu {};

// The builder runs when an instance is made, not at registration, which is why gBuilt is counted
// inside it. It captures id and layer by value because it outlives this call. The layer is set
// while building, so it is known by the time the screen is put under a layer root.
void Probe(const std::string& id, eUILayer layer) {
    eng::ui::RegisterScreen(id, [id, layer](eng::ui::Node root) {
        ++gBuilt[id];
        root.Add<ProbeScreen>()->_UILayer = layer;
    });
}

void Plain(const std::string& id, eUILayer layer) {
    eng::ui::RegisterScreen(id, [id, layer](eng::ui::Node root) {
        ++gBuilt[id];
        root.Add<PlainScreen>()->_UILayer = layer;
    });
}

// Null means either that nothing opened or that the opened screen is not a ProbeScreen, for
// example one registered with Plain.
ProbeScreen* PushProbe(const std::string& id, UIParams params = {}) {
    return dynamic_cast<ProbeScreen*>(CanvasManager::Push(id, std::move(params)));
}

struct ScreenStack : ::testing::Test {
    testing_support::TestEngine te;
    void SetUp() override {
        // Both records are globals and outlive a test; without clearing them, counts and entries
        // from an earlier test would add up.
        gLog.clear();
        gBuilt.clear();
        CanvasManager::Create();
        Probe("MainMenu", eUILayer::Menu);
        Probe("ShopMenu", eUILayer::Menu);
        Probe("Popup/MessagePopup", eUILayer::Popup);
        Probe("Popup/RewardPopup", eUILayer::Popup);
        Probe("Popup/SettingPopup", eUILayer::Popup);
        Probe("Backdrop", eUILayer::Background);
        Probe("Toast", eUILayer::AlwaysOnTop);
        Plain("Popup/PlainPopup", eUILayer::Popup);
    }
};

}  // namespace

TEST_F(ScreenStack, ScreensOpenUnderTheirLayerAndAreReusedAfterClosing) {
    ProbeScreen* a = PushProbe("Popup/MessagePopup", {std::string("First")});
    ProbeScreen* b = PushProbe("Popup/MessagePopup", {"Second"});
    ASSERT_TRUE(a && b);
    // A second open of an open identifier makes a second instance; each Init has its own parameters.
    EXPECT_NE(a, b);
    EXPECT_EQ(gBuilt["Popup/MessagePopup"], 2);
    EXPECT_EQ(a->lastTitle, "First");
    EXPECT_EQ(b->lastTitle, "Second");
    EXPECT_EQ(a->UIIdentifier(), "Popup/MessagePopup");
    EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::Popup), 2);
    EXPECT_EQ(a->GetTransform().Parent(), CanvasManager::I()->LayerRoot(eUILayer::Popup));
    // The newer draws above the older.
    EXPECT_GT(b->GetTransform().SiblingIndex(), a->GetTransform().SiblingIndex());

    // Lookups and Pop(id) find the older one.
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("Popup/MessagePopup"), a);
    // Closes a, although b is the newer one and lies on top.
    EXPECT_TRUE(CanvasManager::Pop("Popup/MessagePopup"));
    EXPECT_FALSE(a->Owner().ActiveSelf());
    EXPECT_TRUE(b->Owner().ActiveSelf());
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("Popup/MessagePopup"), b);
    // Counts idle instances: a is closed and b still open, so one.
    EXPECT_EQ(CanvasManager::GetCachedCount("Popup/MessagePopup"), 1);

    // The next open reuses the idle instance, without building the template again.
    ProbeScreen* c = PushProbe("Popup/MessagePopup", {"Third"});
    EXPECT_EQ(c, a);
    // Reuse skips the building but not Init, so the old title cannot stay behind on a reopened
    // screen.
    EXPECT_EQ(a->inits, 2);
    EXPECT_EQ(a->lastTitle, "Third");
    EXPECT_EQ(gBuilt["Popup/MessagePopup"], 2);
    // Position follows the order of opening, not of creation: a was built first but reopened last,
    // so it is now in front of b.
    EXPECT_EQ(CanvasManager::GetCurrentMenuByLayer(eUILayer::Popup), a);

    // Closing what is not open changes nothing; the base Pop of a closed screen neither.
    EXPECT_TRUE(CanvasManager::PopSelf(a));
    EXPECT_FALSE(CanvasManager::PopSelf(a));
    // The qualified name goes past ProbeScreen::Pop straight to the base. The cached count staying
    // at 1 shows that the instance is not put into the cache a second time.
    a->BaseUIMenu::Pop();
    EXPECT_EQ(CanvasManager::GetCachedCount("Popup/MessagePopup"), 1);
    EXPECT_FALSE(CanvasManager::Pop("ShopMenu"));

    // GetMenu: the open one, else the idle one (left idle), else nothing unless asked to make one.
    EXPECT_EQ(CanvasManager::GetMenu("Popup/MessagePopup", false), b);
    CanvasManager::Pop("Popup/MessagePopup");
    BaseUIMenu* idle = CanvasManager::GetMenu("Popup/MessagePopup", false);
    // Both instances are idle now and either may be returned; which one is left open.
    EXPECT_TRUE(idle == a || idle == b);
    EXPECT_FALSE(idle->Owner().ActiveSelf());
    EXPECT_EQ(CanvasManager::GetMenu("MainMenu", false), nullptr);
    EXPECT_EQ(gBuilt["MainMenu"], 0);
    // Making a screen this way builds it and places it under its layer root, but neither runs Init
    // nor counts it as open.
    auto* made = dynamic_cast<ProbeScreen*>(CanvasManager::GetMenu("MainMenu", true));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->inits, 0);
    EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::Menu), 0);
    EXPECT_EQ(made->GetTransform().Parent(), CanvasManager::I()->LayerRoot(eUILayer::Menu));
}

TEST_F(ScreenStack, OpeningAMenuClosesThePopupsNewestFirstBeforeItsInit) {
    // Must come before the popups, since opening a menu closes them.
    PushProbe("MainMenu");
    PushProbe("Popup/MessagePopup");
    PushProbe("Popup/RewardPopup");
    PushProbe("Popup/SettingPopup");
    // Popup, AlwaysOnTop and Background screens close nothing.
    PushProbe("Toast");
    PushProbe("Backdrop");
    PushProbe("Popup/MessagePopup");
    // MessagePopup is open twice, with RewardPopup and SettingPopup between its two instances.
    EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::Popup), 4);
    EXPECT_TRUE(CanvasManager::IsPopupShown());

    // Drops the entries of the setup, so what follows is the work of the single ShopMenu opening.
    gLog.clear();
    ProbeScreen* shop = PushProbe("ShopMenu");
    const std::vector<std::string> expected = {
        "pop:Popup/MessagePopup", "pop:Popup/SettingPopup", "pop:Popup/RewardPopup", "pop:Popup/MessagePopup",
        "enable:ShopMenu",        "init:ShopMenu"};
    // Four closes come first, newest to oldest, each through the screen's own Pop; then the new
    // menu is enabled, and Init runs last.
    EXPECT_EQ(gLog, expected);
    EXPECT_FALSE(CanvasManager::IsPopupShown());
    // The other menu stays open under the new one; the other layers keep theirs.
    EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::Menu), 2);
    EXPECT_EQ(CanvasManager::GetCurrentMenuByLayer(eUILayer::Menu), shop);
    EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::AlwaysOnTop), 1);
    EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::Background), 1);
    // GetCurrentMenu searches downwards from the given layer: Popup is empty, so it arrives at the
    // menu below, and Toast above is not considered. GetCurrentMenuByLayer looks at one layer
    // alone. Without an argument the search starts at the highest layer, which gives Toast.
    EXPECT_EQ(CanvasManager::GetCurrentMenu(eUILayer::Popup), shop);
    EXPECT_EQ(CanvasManager::GetCurrentMenu(), CanvasManager::GetCurrentMenuByLayer(eUILayer::AlwaysOnTop));
}

TEST_F(ScreenStack, PopByIdentifierSkipsTheScreensOwnCloseWhilePopTopRunsIt) {
    ProbeScreen* msg = PushProbe("Popup/MessagePopup");
    gLog.clear();
    EXPECT_TRUE(CanvasManager::Pop("Popup/MessagePopup"));
    // Closing by identifier does not go through the screen's own Pop, so a screen that does work
    // there, or declines there, is not asked.
    EXPECT_TRUE(gLog.empty());
    EXPECT_FALSE(msg->Owner().ActiveSelf());

    PushProbe("Popup/MessagePopup");
    // Removes the enable and init entries of the reopening, so that the next check sees the close
    // alone.
    gLog.clear();
    CanvasManager::PopTop(eUILayer::Popup);
    EXPECT_EQ(gLog, std::vector<std::string>{"pop:Popup/MessagePopup"});
    EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::Popup), 0);
    CanvasManager::PopTop(eUILayer::Popup);  // an empty layer: nothing

    std::vector<std::string> events;
    // Connected only now, so the openings and closings above are missing from events.
    CanvasManager::EventOnMenuPushed().Connect([&](BaseUIMenu* m) { events.push_back("+" + m->UIIdentifier()); });
    CanvasManager::EventOnMenuPopped().Connect([&](BaseUIMenu* m) { events.push_back("-" + m->UIIdentifier()); });
    PushProbe("Popup/RewardPopup");
    PushProbe("Popup/SettingPopup");
    gLog.clear();
    CanvasManager::PopAllLayer(eUILayer::Popup);
    // Each close runs the screen's own Pop, from the top down, and the popped events below arrive
    // in that same order.
    EXPECT_EQ(gLog, (std::vector<std::string>{"pop:Popup/SettingPopup", "pop:Popup/RewardPopup"}));
    EXPECT_EQ(events, (std::vector<std::string>{"+Popup/RewardPopup", "+Popup/SettingPopup", "-Popup/SettingPopup",
                                                "-Popup/RewardPopup"}));
}

TEST_F(ScreenStack, PopAllLayerStopsAtAScreenThatDeclinesToClose) {
    PushProbe("Popup/MessagePopup");
    ProbeScreen* wheel = PushProbe("Popup/RewardPopup");
    PushProbe("Popup/SettingPopup");
    wheel->declineClose = true;
    // Has to exist before the call whose messages it collects.
    eng::LogCapture log;
    // Closing the top repeatedly until the layer is empty would never end here, because wheel
    // remains on top. So the call has to notice a screen that stays and give up.
    CanvasManager::PopAllLayer(eUILayer::Popup);
    // The top closes, the declining one stays, and the one under it is not asked.
    EXPECT_EQ(CanvasManager::GetOpenedUI(eUILayer::Popup),
              (std::vector<BaseUIMenu*>{CanvasManager::IsSpecificUIShown("Popup/MessagePopup"), wheel}));
    // The warning names the screen that stayed open.
    EXPECT_TRUE(log.Contains(eng::Log::Level::Warn, "Popup/RewardPopup"));

    // A menu still opens over a popup that refuses to close.
    ProbeScreen* main = PushProbe("MainMenu");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->Owner().ActiveSelf());
    EXPECT_EQ(CanvasManager::GetCurrentMenuByLayer(eUILayer::Popup), wheel);
    wheel->declineClose = false;
    CanvasManager::PopAllLayer(eUILayer::Popup);
    // With the refusal lifted, both wheel and the MessagePopup under it close, which leaves the
    // layer empty.
    EXPECT_FALSE(CanvasManager::IsPopupShown());
}

TEST_F(ScreenStack, AnIdentifierWithoutATemplateLogsAndGivesNothing) {
    eng::LogCapture log;
    EXPECT_EQ(CanvasManager::Push("Popup/NoSuchPopup"), nullptr);
    // The message carries the identifier with the path prefix "UI/", though Push was given it
    // without.
    EXPECT_TRUE(log.Contains(eng::Log::Level::Error, "UI/Popup/NoSuchPopup"));
    EXPECT_EQ(CanvasManager::GetUIStackCount(eUILayer::Popup), 0);
    EXPECT_EQ(CanvasManager::GetMenu("Popup/NoSuchPopup", true), nullptr);
    // Registered later, it opens.
    Probe("Popup/NoSuchPopup", eUILayer::Popup);
    // The earlier failure is not remembered: the template is looked up again on each attempt.
    EXPECT_NE(PushProbe("Popup/NoSuchPopup"), nullptr);
    // A template without a screen component is refused too.
    eng::ui::RegisterScreen("NotAScreen", [](eng::ui::Node) {});
    EXPECT_EQ(CanvasManager::Push("NotAScreen"), nullptr);
    EXPECT_TRUE(log.Contains(eng::Log::Level::Error, "UI/NotAScreen"));
}

TEST_F(ScreenStack, MenuTimeCountsWhileNewestMenuAndIsReportedOnClose) {
    std::vector<std::pair<std::string, float>> reports;
    CanvasManager::SetMenuTimeTracker([&](const std::string& id, float s) { reports.emplace_back(id, s); });
    ProbeScreen* main = PushProbe("MainMenu");
    te->Frames(150);
    PushProbe("Popup/MessagePopup");  // a popup over it does not stop the count
    te->Frames(75);
    CanvasManager::Pop("Popup/MessagePopup");
    te->Frames(150);
    ProbeScreen* shop = PushProbe("ShopMenu");  // another menu in front stops it
    te->Frames(30);
    // 150 + 75 + 150 frames at 30 per second are 5 + 2.5 + 5 = 12.5 s. The 30 frames after
    // ShopMenu opened are not part of it.
    EXPECT_NEAR(main->MenuActiveTime(), 12.5f, 1e-3);
    EXPECT_NEAR(shop->MenuActiveTime(), 1.0f, 1e-3);
    // Only Menu screens report, and only when they close.
    ASSERT_EQ(reports.size(), 0u);
    // Closes a menu that lies under another one, so its report must give the time it had collected
    // before it was covered.
    CanvasManager::PopSelf(main);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "MainMenu");
    EXPECT_NEAR(reports[0].second, 12.5f, 1e-3);
    // Time runs on real time, whatever the game's time scale.
    eng::Time::SetScale(0.25f);
    te->Frames(30);
    eng::Time::SetScale(1);
    // 30 more frames add a full second to the 1.0 from before. Scaled time would have added 0.25
    // and given 1.25.
    EXPECT_NEAR(shop->MenuActiveTime(), 2.0f, 1e-3);
    // A reopened screen starts from 0.
    EXPECT_EQ(PushProbe("MainMenu"), main);
    EXPECT_EQ(main->MenuActiveTime(), 0);
}

TEST_F(ScreenStack, HeldBackKeyActsOncePerIntervalOnTheNewestScreenOfTheHighestLayer) {
    ProbeScreen* main = PushProbe("MainMenu");
    ProbeScreen* popup = PushProbe("Popup/MessagePopup");
    auto& input = te.rt().input;
    // The key stays down until the end of the test; all presses seen below are repeats of this one
    // hold.
    input.SetKey(eng::Key::Escape, true);
    te->Frames(30);  // 1 s at 30 frames per second
    // Frames 1, 6, 11, ...: the first press at once, then the first frame more than 0.15 s later.
    ASSERT_EQ(popup->backFrames.size(), 6u);
    for (size_t i = 1; i < popup->backFrames.size(); ++i) EXPECT_EQ(popup->backFrames[i] - popup->backFrames[i - 1], 5u);
    EXPECT_TRUE(main->backFrames.empty());

    // Nothing while the loading overlay shows or the window has no focus.
    CanvasManager::ShowSystemLoadingPopup(true);
    te->Frames(10);
    CanvasManager::ShowSystemLoadingPopup(false);
    te.rt().app.focus = false;
    te->Frames(10);
    te.rt().app.focus = true;
    EXPECT_EQ(popup->backFrames.size(), 6u);

    // With the popup closed the menu receives it; a screen without an override ignores it.
    CanvasManager::Pop("Popup/MessagePopup");
    // One frame is enough, since far more than the interval has passed since the last press that
    // was acted on.
    te->Frames(1);
    EXPECT_EQ(main->backFrames.size(), 1u);
    BaseUIMenu* plain = CanvasManager::Push("Popup/PlainPopup");
    ASSERT_NE(plain, nullptr);
    // The newest screen of the highest layer gets the key even if it does nothing with it; the
    // press is not passed down to the menu.
    te->Frames(10);
    EXPECT_EQ(main->backFrames.size(), 1u);
    EXPECT_TRUE(plain->Owner().ActiveSelf());
    input.SetKey(eng::Key::Escape, false);
}

TEST_F(ScreenStack, SystemLoadingOverlayIsModalAndAboveEverything) {
    // Puts a screen into the AlwaysOnTop layer first, so that the overlay has something to be
    // above.
    PushProbe("Toast");
    EXPECT_FALSE(CanvasManager::IsSystemLoadingScreenShowing());
    CanvasManager::ShowSystemLoadingPopup(true);
    te->Frames(1);
    ASSERT_TRUE(CanvasManager::IsSystemLoadingScreenShowing());
    // Neither the overlay nor an AlwaysOnTop screen counts as a popup.
    EXPECT_FALSE(CanvasManager::IsPopupShown());
    eng::Transform& canvas = CanvasManager::UICanvas()->GetTransform();
    // Later siblings draw above earlier ones, so the last child of the canvas lies over all the
    // layer roots.
    eng::Transform* last = canvas.Child(canvas.ChildCount() - 1);
    EXPECT_EQ(last->Object().Name(), "SystemLoadingPopup");
    auto* overlay = last->Object().Get<framework::SystemLoadingPopup>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->UILayer(), eUILayer::AlwaysOnTop);
    EXPECT_EQ(overlay->WaitText()->GetText(), framework::SystemLoadingPopup::WaitTextAt(eng::Time::RealTime()));
    // The overlay is as high as the whole canvas.
    EXPECT_NEAR(eng::RectTransform::Of(last->Object())->Size().y, CanvasManager::UICanvas()->Size().y, 1e-3);
    CanvasManager::ShowSystemLoadingPopup(false);
    EXPECT_FALSE(CanvasManager::IsSystemLoadingScreenShowing());
    CanvasManager::ShowSystemLoadingPopup(true);
    EXPECT_EQ(canvas.Find("SystemLoadingPopup"), last);  // made once

    // The text has floor(t) % 3 + 1 dots and is padded with spaces to three places, so its length
    // stays the same. 3.2 gives 3 % 3 + 1 = 1 dot and 7.0 gives 7 % 3 + 1 = 2.
    const struct {
        double t;
        const char* text;
    } cycle[] = {{0.0, "Loading.  "}, {0.99, "Loading.  "}, {1.0, "Loading.. "}, {2.5, "Loading..."}, {3.2, "Loading.  "},
                 {7.0, "Loading.. "}};
    for (auto& c : cycle) EXPECT_EQ(framework::SystemLoadingPopup::WaitTextAt(c.t), c.text) << c.t;
}

TEST_F(ScreenStack, BannerStripLeavesRoomAtTheChosenEdge) {
    CanvasManager* stack = CanvasManager::I();
    float h = CanvasManager::UICanvas()->Size().y;
    EXPECT_NEAR(CanvasManager::ScreenScale(), h / 1080.0f, 1e-5);

    // The first argument chooses the edge, true for the top; the size is in canvas units.
    CanvasManager::SetAdsBannerSize(true, 90);
    eng::Rect ui = stack->UIRect()->WorldRect(), ads = stack->AdsRect()->WorldRect();
    eng::Rect canvas = eng::RectTransform::Of(CanvasManager::UICanvas()->Owner())->WorldRect();
    // WorldRect values are canvas units times this factor, so a strip of 90 is compared as 90 * k.
    float k = CanvasManager::UICanvas()->ScaleFactor();
    // y grows upwards and a rectangle starts at its lower edge. A strip at the top therefore
    // leaves ui.y alone and shortens ui.h, while the strip itself begins 90 * k below the canvas
    // top.
    EXPECT_NEAR(ui.y, canvas.y, 1e-2);
    EXPECT_NEAR(ui.h, canvas.h - 90 * k, 1e-2);
    EXPECT_NEAR(ads.y, canvas.y + canvas.h - 90 * k, 1e-2);
    EXPECT_NEAR(ads.h, 90 * k, 1e-2);

    // The game's form: popups keep clear of a bottom banner, full screens do not move.
    CanvasManager::SetAdsBannerSize(false, 0);
    // With a layer given, the room is taken from that layer's root alone: it starts 70 * k higher
    // and is shorter by as much, while the menu root keeps its size.
    CanvasManager::SetAdsBannerSize(false, 70, eUILayer::Popup);
    eng::Rect popup = stack->LayerRoot(eUILayer::Popup)->WorldRect();
    eng::Rect menu = stack->LayerRoot(eUILayer::Menu)->WorldRect();
    EXPECT_NEAR(popup.y, canvas.y + 70 * k, 1e-2);
    EXPECT_NEAR(popup.h, canvas.h - 70 * k, 1e-2);
    EXPECT_NEAR(menu.h, canvas.h, 1e-2);

    CanvasManager::SetAdsBannerSize(false, 0, eUILayer::Popup);
    CanvasManager::SetAdsBannerSizeByRatio(false, 0.05f);
    // The ratio is taken of the canvas width, not its height, and rounded up to a whole unit: a
    // width of 1930 would give 96.5 and so 97. Size() is in canvas units already, so no factor is
    // applied here.
    EXPECT_NEAR(stack->UIRect()->Size().y, h - std::ceil(CanvasManager::UICanvas()->Size().x * 0.05f), 1e-3);
    CanvasManager::SetBannerBackgroundColor(eng::Color(0.1f, 0.1f, 0.1f, 1));
    EXPECT_NE(stack->AdsRect()->Object().Get<eng::Image>(), nullptr);
}

// Uses no fixture, because the fixture calls Create itself and here Init has to make the manager.
TEST(ScreenStackSetup, MadeOnFirstUseWithItsLayerTree) {
    testing_support::TestEngine te;
    Plain("MainMenu", eUILayer::Menu);
    // The template must be registered before this call, since it opens the first screen right
    // away. The first argument becomes the default data path.
    BaseUIMenu* main = CanvasManager::Init("UI/", "MainMenu");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(CanvasManager::DefaultDataPath(), "UI/");
    eng::Transform& root = CanvasManager::UICanvas()->GetTransform();
    EXPECT_EQ(root.Child(0)->Object().Name(), "UI");
    EXPECT_EQ(root.Child(1)->Object().Name(), "Ads");
    eng::Transform* ui = root.Child(0);
    ASSERT_EQ(ui->ChildCount(), 4u);
    // The order of the layer roots is the drawing order, and the names table has to list them in
    // that same order. Index 1 is Menu and 3 is AlwaysOnTop, as used below.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ui->Child(size_t(i))->Object().Name(), framework::kUILayerNames[size_t(i)]);
    EXPECT_EQ(main->GetTransform().Parent(), ui->Child(1));
    // A screen template carrying another layer lands under that layer's root.
    Plain("Corner", eUILayer::AlwaysOnTop);
    EXPECT_EQ(CanvasManager::Push("Corner")->GetTransform().Parent(), ui->Child(3));
}

TEST_F(ScreenStack, IdleScreensMarkedFreeableAreFreed) {
    ProbeScreen* a = PushProbe("Popup/MessagePopup");
    ProbeScreen* b = PushProbe("Popup/RewardPopup");
    a->_canDestroy = true;
    b->_canDestroy = true;
    CanvasManager::PopSelf(a);
    // A Ref turns false once its object is gone, whereas the raw pointers a and b would not show
    // it. So the Refs are made before the freeing, and a is not used after it.
    eng::Ref<ProbeScreen> ra(a), rb(b);
    CanvasManager::DestroyAllUICanDestroy();
    te->Frames(1);
    EXPECT_FALSE(ra);  // idle: freed
    EXPECT_TRUE(rb);   // open: kept
    // The freed screen must leave the cache as well; otherwise the next Push would hand out a dead
    // instance.
    EXPECT_EQ(CanvasManager::GetCachedCount("Popup/MessagePopup"), 0);
    EXPECT_NE(PushProbe("Popup/MessagePopup"), nullptr);
    // Nothing idle was left to reuse, so the template was built a second time.
    EXPECT_EQ(gBuilt["Popup/MessagePopup"], 2);

    // An existing screen can be adopted as idle under its object's name.
    eng::SceneObject* loose = eng::SceneObject::Create("Loose");
    auto* adopted = loose->Add<PlainScreen>();
    // Adopting gives the screen its object's name as identifier and switches the object off. No
    // template called "Loose" is registered, so the Push below can succeed only through the cache.
    CanvasManager::AddUIToCache(adopted);
    EXPECT_EQ(adopted->UIIdentifier(), "Loose");
    EXPECT_FALSE(loose->ActiveSelf());
    EXPECT_EQ(CanvasManager::Push("Loose"), adopted);
    EXPECT_TRUE(loose->ActiveSelf());
}

TEST(ScreenParams, PositionalParametersReadWithTheirUsualSpellings) {
    // Static, so that the lambda on the next line can change it without a capture; a lambda with
    // captures does not convert to a plain function pointer.
    static int called = 0;
    void (*plainFn)() = [] { ++called; };
    // One slot per spelling: std::string, literal, string_view, int, double, function pointer,
    // std::function, and an empty std::any at index 7.
    UIParams p = {std::string("Title"), "Text", std::string_view("View"), 3, 2.5, plainFn,
                  std::function<void()>([] { called += 10; }), std::any()};
    EXPECT_EQ(framework::UIParam<std::string>(p, 0), "Title");
    EXPECT_EQ(framework::UIParam<std::string>(p, 1), "Text");
    EXPECT_EQ(framework::UIParam<std::string>(p, 2), "View");
    EXPECT_EQ(framework::UIParam<int>(p, 3), 3);
    // Numbers convert between each other: the int 3 and the double 2.5 can both be read as float.
    EXPECT_FLOAT_EQ(framework::UIParam<float>(p, 3), 3.0f);
    EXPECT_FLOAT_EQ(framework::UIParam<float>(p, 4), 2.5f);
    framework::UIParam<std::function<void()>>(p, 5)();
    framework::UIParam<std::function<void()>>(p, 6)();
    // The plain function adds 1 and the std::function adds 10, so 11 means that both were stored
    // and called once.
    EXPECT_EQ(called, 11);
    // A missing, empty or differently typed parameter gives the fallback.
    EXPECT_EQ(framework::UIParam<std::string>(p, 3, "none"), "none");
    EXPECT_EQ(framework::UIParam<int>(p, 7, -1), -1);
    // Index 99 is past the end of the list and gives the fallback instead of reading out of range.
    EXPECT_EQ(framework::UIParam<int>(p, 99, -2), -2);
    // With no fallback given, the result is an empty std::function. Callers have to test it first,
    // as calling an empty one throws.
    EXPECT_FALSE(framework::UIParam<std::function<void()>>(p, 0));
}

TEST_F(ScreenStack, CornerAnchoredControlsSitInTheirCornersAfterOpening) {
    eng::ui::RegisterScreen("CornerMenu", [](eng::ui::Node root) {
        root.Add<PlainScreen>()->_UILayer = eUILayer::Menu;
        // Here the button look goes on the node that carries the anchors itself, so applying it
        // must not disturb the anchoring. y points up, so {0, 1} is the top left corner and the
        // offset of -24 leads down into the screen.
        root.Child("Bare").Anchors({0, 1}).Pivot({0, 1}).Pos({24, -24}).Size({140, 110}).ButtonLook("button_blue", "<", 60);
        // The other arrangement: a holder is anchored at the bottom right, and the button inside
        // it stretches over the holder.
        eng::ui::Node holder = root.Child("Holder").Anchors({1, 0}).Pivot({1, 0}).Pos({-24, 24}).Size({140, 110});
        holder.Child("Button").Stretch().ButtonLook("button_blue", ">", 60);
    });
    BaseUIMenu* menu = CanvasManager::Push("CornerMenu");
    ASSERT_TRUE(menu);
    te.engine->Frames(2);
    const eng::Rect canvas = eng::RectTransform::Of(CanvasManager::UICanvas()->Owner())->WorldRect();
    const float k = CanvasManager::UICanvas()->ScaleFactor();
    const eng::Rect bare = menu->Owner().GetTransform().Find("Bare")->AsRect()->WorldRect();
    // An offset of 24 canvas units is 24 * k in world units. With anchor and pivot in the same
    // corner, it is the gap between the matching edges: left and top for Bare, right and bottom
    // for Holder.
    EXPECT_NEAR(bare.x, canvas.x + 24 * k, 0.5f);
    EXPECT_NEAR(bare.y + bare.h, canvas.y + canvas.h - 24 * k, 0.5f);
    const eng::Rect held = menu->Owner().GetTransform().Find("Holder")->AsRect()->WorldRect();
    EXPECT_NEAR(held.x + held.w, canvas.x + canvas.w - 24 * k, 0.5f);
    EXPECT_NEAR(held.y, canvas.y + 24 * k, 0.5f);
}
