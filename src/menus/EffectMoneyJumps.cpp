/*
 * Flies coins or diamonds from the middle of the screen to a currency counter and sets off spark
 * fireworks, on the always-on-top layer. A money event makes SpawnMoney record a burst and start
 * one CRFly routine per piece; the first piece to land releases the amount to the bar, and the
 * piece spawned last closes the burst. The list of open bursts is the shared state: it settles
 * when leave buttons work again and how long the layer's own bar stays. One layer at a time
 * handles the events, and disabling it settles whatever is still in flight.
 */
#include "menus/EffectMoneyJumps.h"

#include <algorithm>
#include <cmath>

#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "menus/InterfaceEffects.h"
#include "menus/MenuArt.h"
#include "menus/PopupLook.h"
#include "menus/TopBar.h"

namespace menus {

namespace {

using eng::ui::Node;

constexpr float kPieceSize = 96;
constexpr float kTwoPi = 6.2831853f;

// Kept in a slot of the current runtime and not in plain statics, so the signals and the handler
// belong to that runtime.
struct MoneyHooks {
    eng::Signal<bool> addCurrency;
    eng::Signal<> activeTopBar;
    eng::Ref<EffectMoneyJumps> handler;
};
MoneyHooks& Hooks() { return eng::Runtime::Current().Slot<MoneyHooks>(); }

// A real-time tween of 0..1 that ends with `obj`.
eng::TweenRef Progress(eng::SceneObject& obj, float duration, eng::Ease ease, std::function<void(float)> set) {
    return eng::Tween::Value(0, 1, duration, std::move(set)).SetEase(ease).SetUpdate(true).SetLink(obj);
}

}  // namespace

// ---------------------------------------------------------------- pieces

void MoneyPrefabs::OnAwake() {
    if (!thisRecTrans) thisRecTrans = eng::RectTransform::Of(Owner());
    if (!imageMoney) imageMoney = Owner().GetInChildren<eng::Image>(true);
    // A piece starts at zero size, so it stays unseen through its random wait until CRFly scales
    // it up.
    GetTransform().SetLocalScale({0, 0, 1});
}

// ---------------------------------------------------------------- the layer

eng::Signal<bool>& EffectMoneyJumps::eventUpdateAddCurrency() { return Hooks().addCurrency; }
eng::Signal<>& EffectMoneyJumps::eventUpdateActiveTopBar() { return Hooks().activeTopBar; }

EffectMoneyJumps* EffectMoneyJumps::Create() {
    // The menu art of the sparks is painted when a burst first plays (SparkBurst), not at start-up.
    eng::RectTransform* layer = framework::CanvasManager::I()->LayerRoot(framework::eUILayer::AlwaysOnTop);
    if (!layer) return nullptr;
    // OnAwake looks these children up by name, so a name changed here must be changed there too.
    Node root = Node::Wrap(layer->Object()).Child(LayerName).Stretch();
    root.Child("Firework").Stretch();
    root.Child("Area").Pos({0, 40}).Size({10, 10});
    root.Child("Pieces").Stretch();
    TopBar* bar = TopBar::Build(root, "TopBar");
    auto* slide = bar->Owner().Add<EffectMovePopup>();
    if (auto* rt = eng::RectTransform::Of(bar->Owner())) {
        // The bar's built position is where the slide ends; it starts 180 units higher and drops
        // in over 0.35 seconds.
        eng::Vec2 home = rt->AnchoredPosition();
        slide->backupPos = {home.x, home.y, 0};
        slide->startPos = {home.x, home.y + 180, 0};
    }
    slide->ease = eng::Ease::OutBack;
    slide->isChangeDuration = true;
    slide->durationChange = 0.35f;
    bar->Owner().SetActive(false);
    // Added last, so that the named children already exist when OnAwake looks for them.
    return root.Add<EffectMoneyJumps>();
}

// Null while the layer is disabled, even though it still holds the events; HasHandler answers true
// in that case.
EffectMoneyJumps* EffectMoneyJumps::Current() {
    EffectMoneyJumps* fx = Hooks().handler.Get();
    return fx && fx->IsActiveAndEnabled() ? fx : nullptr;
}

bool EffectMoneyJumps::HasHandler() {
    EffectMoneyJumps* fx = Hooks().handler.Get();
    return fx && !fx->Owner().DestroyRequested();
}

void EffectMoneyJumps::OnAwake() {
    Node root = Node::Wrap(Owner());
    if (!Area) Area = root.Find("Area").Rect();
    if (!Firework) Firework = root.Find("Firework").Object();
    if (!topBar) topBar = root.Find("TopBar").Object();
    mPieces = root.Find("Pieces").Object();
    // With no "Pieces" child the pieces go straight under the layer. OnDisable checks for this,
    // since clearing all children would then take the bar and the firework along.
    if (!mPieces) mPieces = &Owner();
    // The first layer made keeps the events.
    MoneyHooks& hooks = Hooks();
    // A handler already marked for destruction does not count, so its successor can take over
    // before it is gone. A layer that returns here has connected nothing, and mHandler stays false
    // to tell OnDestroyed so.
    if (hooks.handler && !hooks.handler->Owner().DestroyRequested()) return;
    hooks.handler = this;
    mHandler = true;
    mMoneyConnection = core::GameData::EventOnMoneyJumpsUpdated().Connect(
        [this](bool isCoin, int32_t amount, std::string reason) { SpawnMoney(isCoin, amount, reason); });
    mFireworkConnection = core::GameData::EventOnFirework().Connect([this] { PlayParticleFirework(); });
}

void EffectMoneyJumps::OnDestroyed() {
    if (!mHandler) return;
    core::GameData::EventOnMoneyJumpsUpdated().Disconnect(mMoneyConnection);
    core::GameData::EventOnFirework().Disconnect(mFireworkConnection);
    // The slot is emptied only if it still names this layer; a successor may have taken it in the
    // meantime.
    if (Hooks().handler.Get() == this) Hooks().handler = eng::Ref<EffectMoneyJumps>();
}

int EffectMoneyJumps::PieceCount() const {
    if (!mPieces) return 0;
    int n = 0;
    // A piece asked to be destroyed can still be listed as a child, so it is left out of the
    // count.
    for (eng::Transform* c : mPieces->GetTransform().Children())
        if (!c->Object().DestroyRequested() && c->Object().Get<MoneyPrefabs>()) ++n;
    return n;
}

EffectMoneyJumps::Burst* EffectMoneyJumps::FindBurst(int id) {
    for (Burst& b : mBursts)
        if (b.id == id) return &b;
    return nullptr;
}

// Looks for a visible counter with the currency's tag anywhere in the UI and falls back to the
// icon on the layer's own bar. ownBar tells the caller that the fallback applies; the result can
// still be null when there is no own bar.
eng::RectTransform* EffectMoneyJumps::FindTarget(bool gold, bool* ownBar) {
    const char* tag = gold ? TopBar::CoinTag : TopBar::DiamondTag;
    eng::RectTransform* found = nullptr;
    if (eng::RectTransform* ui = framework::CanvasManager::I()->UIRect()) {
        ui->Object().ForEachInTree([&](eng::SceneObject& o) {
            if (!o.ActiveInHierarchy() || !o.CompareTag(tag)) return;
            // The own bar's icons are passed over; otherwise a bar already showing would be taken
            // for a screen's counter and ownBar would come out false.
            if (topBar && o.GetTransform().IsChildOf(&topBar->GetTransform())) return;
            found = eng::RectTransform::Of(o);  // the last one is drawn on top
        });
    }
    *ownBar = found == nullptr;
    if (found || !topBar) return found;
    Node bar = Node::Wrap(*topBar);
    return bar.Find(gold ? "Gold/Icon" : "Diamond/Icon").Rect();
}

void EffectMoneyJumps::ShowOwnBar(bool show) {
    if (topBar && topBar->ActiveSelf() != show) topBar->SetActive(show);
}

void EffectMoneyJumps::SpawnMoney(bool isCoin, int32_t amount, const std::string& reason) {
    mAmount = amount;
    mReason = reason;
    // Zero or a negative amount makes no burst and locks no button.
    if (amount <= 0) return;
    if (!IsActiveAndEnabled()) {
        // No layer to fly in: the bar shows the amount at once.
        TopBar::ReleaseDisplay(isCoin, amount);
        return;
    }
    // Leave buttons wait for the coins, but never longer than the timeout from the first burst
    // of a run of overlapping ones.
    if (mBursts.empty()) mBackButtonTimedOut = false;
    // Only the first burst of a run sets the deadline; a second one during the flight does not
    // push it back. Once the time has run out, later bursts of the same run leave the buttons
    // working.
    if (!mBackButtonTimedOut) {
        core::GlobalInfo::isActiveBackButton = false;
        if (mBackButtonDeadline < 0) mBackButtonDeadline = eng::Time::RealTime() + kBackButtonTimeout;
    }

    Burst burst;
    burst.id = ++mNextBurst;
    burst.gold = isCoin;
    burst.amount = amount;
    // Only ownBar is wanted here. The flight looks for its target again later, when another screen
    // may be showing.
    FindTarget(isCoin, &burst.ownBar);
    if (burst.ownBar) ShowOwnBar(true);
    // The burst must be listed before the routines start, because CRFly finds it by id and gives
    // up when it is missing.
    mBursts.push_back(burst);

    // At least one piece is needed even if the setting is zero: the last piece calls Finished, and
    // without it the burst would stay open.
    const int pieces = std::max(1, core::GlobalInfo::I()->lengthMoneyObject);
    eng::Vec2 start = Area ? Area->AnchoredPosition() : eng::Vec2{0, 0};
    for (int i = 0; i < pieces; ++i) {
        Node piece = Node::Wrap(*mPieces).Child("Money").Pos(start).Size({kPieceSize, kPieceSize});
        eng::Image* img = piece.AddImage(isCoin ? "coin" : "diamond");
        img->preserveAspect = true;
        img->raycastTarget = false;
        auto* money = piece.Add<MoneyPrefabs>();
        money->randomToSpawnMin = spreadMin;
        money->randomToSpawnMax = spreadMax;
        StartRoutine(CRFly(piece.Object(), burst.id, i == pieces - 1));
    }
}

// One piece's whole flight: a wait of 0.3 to 0.75 seconds, 0.3 to spread and 0.25 to the counter,
// so it lands after about 0.85 to 1.3 seconds. The piece may be destroyed during any wait, so it
// is held by reference and checked again after the waits.
eng::Routine EffectMoneyJumps::CRFly(eng::Ref<eng::SceneObject> piece, int burstId, bool last) {
    eng::Rng& rng = eng::Runtime::Current().rng;
    co_await eng::WaitRealSeconds{rng.Range(0.3f, 0.75f)};
    Burst* burst = FindBurst(burstId);
    auto* money = piece ? piece->Get<MoneyPrefabs>() : nullptr;
    if (!burst || !money) co_return;
    // Copied out because the burst pointer must not be used after the next wait: another burst
    // added or removed can move the list's elements.
    const bool gold = burst->gold;

    // Out of the middle to a spread point.
    PlayMenuSound(core::MenuSoundIndex::COIN1);
    if (money->imageMoney) money->imageMoney->SetSprite(gold ? "coin" : "diamond");
    eng::RectRef rect = money->thisRecTrans;
    eng::Vec2 from = rect ? rect->AnchoredPosition() : eng::Vec2{0, 0};
    eng::Vec2 spread{rng.Range(money->randomToSpawnMin.x, money->randomToSpawnMax.x),
                     rng.Range(money->randomToSpawnMin.y, money->randomToSpawnMax.y)};
    eng::Vec2 to = (Area ? Area->AnchoredPosition() : eng::Vec2{0, 0}) + spread;
    eng::Tween::Scale(piece->GetTransform(), 1.0f, 0.2f).SetEase(eng::Ease::InOutExpo).SetUpdate(true);
    Progress(*piece, 0.3f, eng::Ease::InOutExpo, [rect, from, to](float k) {
        if (auto* r = rect.Get()) r->SetAnchoredPosition(from + (to - from) * k);
    });
    co_await eng::WaitRealSeconds{0.3};

    // Up to the counter's icon (followed while it moves, as a bar that slides in).
    bool ownBar = false;
    eng::RectRef target = FindTarget(gold, &ownBar);
    if (!piece) co_return;
    eng::Vec2 world = rect ? rect->WorldPosition() : eng::Vec2{0, 0};
    // With no target the piece stays at its spread point, but it still lands and the amount is
    // still released.
    Progress(*piece, 0.25f, eng::Ease::InOutExpo, [rect, target, world](float k) {
        auto* r = rect.Get();
        auto* t = target.Get();
        if (r && t) r->SetWorldPosition(world + (t->WorldPosition() - world) * k);
    });
    co_await eng::WaitRealSeconds{0.25};

    // Landing: the pop and the credit shown on the bar.
    if (!piece) co_return;
    PlayMenuSound(core::MenuSoundIndex::COIN2);
    eng::Tween::Scale(piece->GetTransform(), 1.1f, 0.2f).SetEase(eng::Ease::InOutElastic).SetUpdate(true);
    // Every piece reports its landing; Landed lets only the first of a burst count.
    Landed(burstId);
    co_await eng::WaitRealSeconds{0.2};

    if (!piece) co_return;
    eng::Tween::Scale(piece->GetTransform(), 1.0f, 0.25f).SetEase(eng::Ease::InOutExpo).SetUpdate(true);
    if (money->imageMoney) eng::Tween::Fade(*money->imageMoney, 0, 0.2f).SetEase(eng::Ease::InOutExpo).SetUpdate(true);
    co_await eng::WaitRealSeconds{0.2};

    // "Last" means spawned last, not landing last. With the shortest wait it closes the burst at
    // about 1.25 seconds while another may land at 1.3; that one finds no burst and credits
    // nothing.
    if (last) Finished(burstId);
    if (piece) eng::Destroy(piece.Get());
}

void EffectMoneyJumps::Landed(int id) {
    Burst* b = FindBurst(id);
    if (!b || b->landed) return;
    // Set before the release, so the full amount is shown once per burst however many pieces
    // arrive.
    b->landed = true;
    TopBar::ReleaseDisplay(b->gold, b->amount);
    eventUpdateAddCurrency().Emit(b->gold);
}

void EffectMoneyJumps::Finished(int id) {
    Burst* b = FindBurst(id);
    if (!b) return;
    if (!b->landed) Landed(id);
    // The erase makes b invalid, so everything needed from the burst is done before it.
    mBursts.erase(std::remove_if(mBursts.begin(), mBursts.end(), [id](const Burst& x) { return x.id == id; }), mBursts.end());
    // The buttons come back only when no other burst is open; a coin burst ending during a diamond
    // burst leaves them locked unless the deadline has passed.
    if (mBursts.empty()) {
        core::GlobalInfo::isActiveBackButton = true;
        mBackButtonDeadline = -1;
        eventUpdateActiveTopBar().Emit();
    }
}

void EffectMoneyJumps::OnFrame() {
    // A negative deadline means none is running. The flag set here keeps further bursts of this
    // run from locking the buttons again.
    if (mBackButtonDeadline >= 0 && eng::Time::RealTime() >= mBackButtonDeadline) {
        core::GlobalInfo::isActiveBackButton = true;
        mBackButtonDeadline = -1;
        mBackButtonTimedOut = true;
    }
    // The layer's own bar leaves once no burst needs it and its count has had time to finish.
    if (topBar && topBar->ActiveSelf()) {
        // Idle time is counted in unscaled seconds and starts over whenever a burst needs this
        // bar, so two bursts close together do not make it leave and return.
        bool needed = std::any_of(mBursts.begin(), mBursts.end(), [](const Burst& b) { return b.ownBar; });
        if (needed) mOwnBarIdle = 0;
        else if ((mOwnBarIdle += eng::Time::UnscaledDelta()) > kOwnBarLinger) ShowOwnBar(false);
    }
}

void EffectMoneyJumps::OnDisable() {
    // Cut short: every amount still on its way shows at once, and the buttons work again.
    for (const Burst& b : mBursts)
        if (!b.landed) TopBar::ReleaseDisplay(b.gold, b.amount);
    // Emptying the list also protects against a double credit: a piece that still reports in finds
    // no burst with its id.
    mBursts.clear();
    mBackButtonTimedOut = false;
    if (mPieces && mPieces.Get() != &Owner())
        for (eng::Transform* c : mPieces->GetTransform().Children()) eng::Destroy(&c->Object());
    core::GlobalInfo::isActiveBackButton = true;
    mBackButtonDeadline = -1;
    ShowOwnBar(false);
}

// ---------------------------------------------------------------- the firework

void EffectMoneyJumps::PlayParticleFirework() {
    if (!Firework || !IsActiveAndEnabled()) return;
    eng::RectTransform* area = eng::RectTransform::Of(*Firework);
    if (!area) return;
    eng::Rect r = area->WorldRect();
    eng::Rng& rng = eng::Runtime::Current().rng;
    const eng::Color colors[] = {eng::Color::Hex(0xFFD34D), eng::Color::Hex(0x4FE3FF), eng::Color::Hex(0xFF6FB5),
                                 eng::Color::Hex(0x8CFF7A)};
    // Radii are meant for a height of 1080, so an area 2160 high doubles them.
    float scale = r.h / 1080.0f;
    // Four bursts start 0.28 seconds apart, at 0, 0.28, 0.56 and 0.84, each in the next colour and
    // at a random point away from the area's edges.
    for (int i = 0; i < 4; ++i) {
        eng::Vec2 at{r.x + r.w * rng.Range(0.2f, 0.8f), r.y + r.h * rng.Range(0.45f, 0.8f)};
        SparkBurst(Firework->GetTransform(), at, 34, colors[i % 4], rng.Range(220.0f, 300.0f) * scale, i * 0.28f);
    }
}

// ---------------------------------------------------------------- sparks

void SparkBurst(eng::Transform& parent, eng::Vec2 world, int count, eng::Color color, float radius, float delay) {
    // The images below are taken by name, so the menu art has to be there first.
    EnsureMenuArt();
    eng::Rng& rng = eng::Runtime::Current().rng;
    Node root = Node::Wrap(parent.Object());
    // A flash at the heart of the burst.
    {
        Node flash = root.Child("Flash").Size({520, 520});
        flash.Rect()->SetWorldPosition(world);
        // The image exists from the start but is transparent, so nothing shows until the delay is
        // over and the tween sets its alpha.
        eng::Image* img = flash.AddImage("glow", color.WithAlpha(0));
        img->raycastTarget = false;
        eng::Ref<eng::Image> ref(img);
        // These plain pointers hold because the tween is linked to this very object and ends with
        // it.
        eng::Transform* t = &flash.Object()->GetTransform();
        eng::SceneObject* obj = flash.Object();
        Progress(*obj, 0.5f, eng::Ease::OutQuad, [ref, t, color](float k) {
            // Over half a second the flash grows from 0.3 to 1.2 of its size while its alpha falls
            // from 0.9 to zero.
            if (auto* i = ref.Get()) i->color = color.WithAlpha(0.9f * (1 - k));
            float s = 0.3f + 0.9f * k;
            t->SetLocalScale({s, s, 1});
        })
            .SetDelay(delay)
            .OnComplete([obj] { eng::Destroy(obj); });
    }
    for (int i = 0; i < count; ++i) {
        // Each spark gets an equal slice of the circle and strays up to 0.3 of a slice. With 34
        // sparks that is about 3 degrees in slices of 10.6, so neighbours never swap places.
        float angle = kTwoPi * (i + rng.Range(-0.3f, 0.3f)) / float(count);
        eng::Vec2 dir{std::cos(angle), std::sin(angle)};
        float reach = radius * rng.Range(0.65f, 1.05f);
        float size = rng.Range(56.0f, 92.0f);
        float life = rng.Range(0.9f, 1.3f);
        Node spark = root.Child("Spark").Size({size, size});
        spark.Rect()->SetWorldPosition(world);
        eng::Color c = eng::Color::Lerp(color, eng::Color::White(), rng.Range(0.0f, 0.35f));
        eng::Image* img = spark.AddImage("spark", c.WithAlpha(0));
        img->raycastTarget = false;
        eng::Ref<eng::Image> ref(img);
        eng::RectRef rect(spark.Rect());
        eng::SceneObject* obj = spark.Object();
        // The tween itself is linear because each property has its own curve inside.
        Progress(*obj, life, eng::Ease::Linear, [ref, rect, world, dir, reach, c, radius](float k) {
            // Fast at first, then slowing: at half time a spark has covered 0.875 of its reach.
            // The fall grows with the square of time and is then about 0.11 of the radius.
            float out = 1 - (1 - k) * (1 - k) * (1 - k);
            eng::Vec2 p = world + dir * (reach * out) + eng::Vec2{0, -radius * 0.45f * k * k};
            if (auto* r = rect.Get()) {
                r->SetWorldPosition(p);
                float s = 1 - 0.6f * k;
                r->SetLocalScale({s, s, 1});
            }
            // The clamp keeps a spark fully opaque for roughly the first 0.4 of its life; it then
            // fades and reaches zero exactly at the end.
            if (auto* image = ref.Get()) image->color = c.WithAlpha(eng::Clamp01(1.2f - k * k * 1.2f));
        })
            .SetDelay(delay)
            .OnComplete([obj] { eng::Destroy(obj); });
    }
}

}  // namespace menus
