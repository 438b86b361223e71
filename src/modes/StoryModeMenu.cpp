/*
 * Builds the story map screen and runs it: a side-scrolling path of mission nodes over painted
 * regions, under a fixed frame of buttons and labels. RegisterTemplate registers two builders;
 * BuildMap lays out the pieces and stores them in the menu's lists. FirstCreation ties the nodes
 * to the mission table and connects the clicks once, while Init refreshes everything that depends
 * on the profile's story progress. A mission click leads to Confirm, a video offer or a preview of
 * a locked boss. Nodes, dot groups and regions are matched by their position in those lists, so
 * their build order matters.
 */
#include "modes/StoryModeMenu.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/AudioManager.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "modes/PopupHooks.h"
#include "modes/StoryMapArt.h"
#include "modes/StoryModeMissionItem.h"
#include "modes/TutorialButton.h"
#include "modes/TutorialManager.h"
#include "services/AdsManager.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"

namespace modes {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::Node;

// Kept in a slot of the engine runtime instead of in a menu, so the last chosen index and the pack
// hook outlast the map screen that used them.
struct StoryRunState {
    int32_t cacheMapIndex = 0;
    std::function<void()> packOffered;
};
StoryRunState& RunState() { return eng::Runtime::Current().Slot<StoryRunState>(); }

constexpr Color kDotOff = Color(0.16f, 0.12f, 0.26f, 0.9f);
constexpr Color kDotOn = Color::White();

// Without an audio manager this does nothing, so callers need no check of their own.
void PlayMenuSound(core::MenuSoundIndex index) {
    if (core::AudioManager::IsInstanceValid()) core::AudioManager::I()->PlaySound(index);
}

// Where the nodes of one set-up sit and how the painted regions are cut.
struct MapLayout {
    float firstX = 240;
    // Goes together with regionWidth: six steps make one region (6 * 300 = 1800, or 6 * 160 = 960
    // in the second set-up), so node 6r is the first one in region r. Changing one value alone
    // shifts the nodes against the painted regions.
    float dx = 300;
    float regionWidth = 1800;  // six missions per painted region
    // Must agree with the divisor in ScrollTargetIndex, which repeats these numbers: BuildMap
    // places scroll target k at node k * missionsPerTarget.
    int missionsPerTarget = 6;
    bool zigzag = false;

    // Measured from the left edge and vertical middle of the content, y upwards. The plain path is
    // a sine wave between -210 and 90, so node 0 sits at about (240, -16). The zigzag alternates a
    // high and a low row with a slight wave on top: with the second set-up's values node 0 is at
    // (200, 100) and node 1 at about (360, -151).
    Vec2 NodePos(int i) const {
        const float x = firstX + float(i) * dx;
        if (zigzag) return {x, (i % 2 ? -150.0f : 120.0f) + 40 * std::sin(float(i) * 0.5f) - 20};
        return {x, 150 * std::sin(float(i) * 0.9f + 0.3f) - 60};
    }
};

// The second set-up puts nodes 160 apart although each is 180 wide; the zigzag keeps neighbours
// from overlapping, since two nodes in the same row are then 320 apart.
MapLayout LayoutOf(bool second) {
    MapLayout l;
    if (second) {
        l.firstX = 200;
        l.dx = 160;
        l.regionWidth = 960;
        l.missionsPerTarget = 12;
        l.zigzag = true;
    }
    return l;
}

// A small deterministic generator for the scenery of a region.
struct Scatter {
    uint32_t s;
    // Advances the state in 32-bit unsigned arithmetic, where wrapping round is well defined, and
    // turns sixteen of its bits into a fraction from 0 to 1, both ends included. Each call moves
    // the state on, so adding or removing a draw changes the scenery placed after it.
    float Next() {
        s = s * 1664525u + 1013904223u;
        return float((s >> 8) & 0xffff) / 65535.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// One painted region: sky, clouds, far mountains, hills, ground, water, trees, rocks and a
// landmark, all tinted by the region's theme.
void PaintRegion(const Node& region, int index, float width) {
    // The modulo lets a map have more regions than there are themes: with seven themes, region 7
    // is painted like region 0.
    const MapTheme& t = MapThemes()[size_t(index) % MapThemes().size()];
    // The seed depends on the index alone, so a region looks the same each time the map is built
    // while its neighbours differ from it.
    Scatter rnd{uint32_t(index * 7919 + 17)};
    region.Img("", t.skyBottom);
    region.Child("Sky").Stretch().Img("map_sky", t.skyTop);
    // Positions count from the region's left edge and its vertical middle. Pieces are added from
    // back to front, because later children are drawn over earlier ones.
    auto piece = [&](const std::string& name, const std::string& sprite, Vec2 pos, Vec2 size, Color c) {
        Node n = region.Child(name).Anchors({0, 0.5f}).Pos(pos).Size(size);
        n.Img(sprite, c);
        return n;
    };
    for (int i = 0; i < 3; ++i)
        piece("Cloud" + std::to_string(i), "map_cloud", {rnd.Range(0.1f, 0.9f) * width, rnd.Range(330, 440)},
              {rnd.Range(300, 420), 150}, t.cloud.WithAlpha(0.9f));
    // Rounded up so that even a narrow region gets mountains: 1800 wide gives 3, 960 wide gives 2.
    // Each one starts in the middle of its equal share of the width and is then shifted by up to
    // 60 units, which spreads them without a visible grid.
    const int mountains = int(std::ceil(width / 600));
    for (int i = 0; i < mountains; ++i) {
        const Vec2 pos{(i + 0.5f) * width / float(mountains) + rnd.Range(-60, 60), 130};
        const Vec2 size{rnd.Range(620, 760), rnd.Range(380, 460)};
        piece("Mountain" + std::to_string(i), "map_mountain", pos, size, t.mountain);
        // Reuses the mountain's position and size so that the cap lands exactly on its peak;
        // drawing new random values here would separate the two.
        if (t.snowCaps) piece("Snow" + std::to_string(i), "map_snowcap", pos, size, Color::White());
    }
    const int hills = int(std::ceil(width / 450));
    for (int i = 0; i < hills; ++i)
        piece("Hill" + std::to_string(i), "map_hill",
              {(i + 0.5f) * width / float(hills) + rnd.Range(-80, 80), -30}, {rnd.Range(560, 720), 250}, t.hill);
    region.Child("Ground").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 560}).Img("map_ground", t.ground);
    if (index % 2 == 0)
        piece("Lake", "map_lake", {rnd.Range(0.25f, 0.75f) * width, -380}, {520, 170}, t.water);
    // Rounded down, unlike the mountains and hills: 8 trees for a width of 1800 and 4 for 960.
    // They are scattered freely, and one scale for both sides keeps their proportions.
    const int trees = int(width / 220);
    for (int i = 0; i < trees; ++i) {
        const float s = rnd.Range(0.8f, 1.25f);
        piece("Tree" + std::to_string(i), "map_tree", {rnd.Range(0.03f, 0.97f) * width, rnd.Range(-470, -170)},
              {76 * s, 118 * s}, t.tree);
    }
    for (int i = 0; i < 3; ++i)
        piece("Rock" + std::to_string(i), "map_rock", {rnd.Range(0.05f, 0.95f) * width, rnd.Range(-480, -260)},
              {90, 62}, t.mountain);
    if (t.temple) piece("Temple", "map_temple", {rnd.Range(0.3f, 0.7f) * width, 60}, {190, 218}, Color::White());
}

// The clouds that cover a region not reached yet.
void PaintFog(const Node& content, float width) {
    // Painted on the content itself, beneath the regions. It is not removed when a region is
    // reached: the region that UpdateDots switches on simply covers it.
    content.Img("", Color::Hex(0x2a3358));
    Scatter rnd{991};
    const int clouds = int(width / 260);
    for (int i = 0; i < clouds; ++i) {
        const float s = rnd.Range(0.9f, 1.6f);
        Node c = content.Child("Fog" + std::to_string(i)).Anchors({0, 0.5f}).Pos({rnd.Range(0, 1) * width, rnd.Range(-460, 460)}).Size({360 * s, 170 * s});
        c.Img("map_cloud", Color(0.62f, 0.68f, 0.86f, 0.55f));
    }
}

// The pin over the next mission: a pulsing golden ring around the node and a bobbing pin.
eng::SceneObject* BuildIndicator(const Node& content) {
    // The parts hang from one small centred node, so PlaceIndicator can move ring, glow and pin
    // together by moving this parent.
    Node ind = content.Child("CurrentMission").Anchors({0, 0.5f}).Size({10, 10});
    ind.Child("Glow").Anchors({0.5f, 0.5f}).Size({300, 300}).Img("glow", framework::palette::Gold.WithAlpha(0.75f));
    ind.Child("Ring").Anchors({0.5f, 0.5f}).Size({206, 206}).Img("ring", framework::palette::Gold);
    ind.Child("Pin").Anchors({0.5f, 0.5f}).Pos({0, 196}).Size({84, 108}).Img("story_pin");
    auto* a = ind.Add<eng::UIAnimator>();
    eng::UIAnimator::Clip clip;
    clip.name = "Bob";
    clip.length = 1.2f;
    clip.loop = true;
    // Each track names a child built above, so renaming a child breaks its animation. The first
    // and last keys are equal, which lets the clip loop without a jump, and the pin's first key
    // repeats its built position.
    clip.tracks = {
        {"Pin", eng::UIAnimator::Track::Pos, {{0, {0, 196}, ""}, {0.6f, {0, 222}, ""}, {1.2f, {0, 196}, ""}}},
        {"Ring", eng::UIAnimator::Track::Scale, {{0, {1, 1}, ""}, {0.6f, {1.12f, 1.12f}, ""}, {1.2f, {1, 1}, ""}}},
        {"Glow", eng::UIAnimator::Track::Alpha, {{0, {0.55f, 0}, ""}, {0.6f, {0.95f, 0}, ""}, {1.2f, {0.55f, 0}, ""}}},
    };
    a->AddClip(clip);
    return ind.Object();
}

eng::Text* Bold(const Node& n, const std::string& text, float size, Color c) {
    auto* t = n.AddText(text, size, c);
    t->bold = true;
    t->outlineColor = Color::Hex(0x0b0f24);
    t->outlineWidth = 4;
    return t;
}

void BuildMap(const Node& root, bool second) {
    // Must run before anything below asks for a map sprite by name, as this call registers them.
    EnsureStoryArt();
    auto* menu = root.Add<StoryModeMenu>();
    menu->_UILayer = framework::eUILayer::Menu;
    menu->secondSetup = second;
    const core::GlobalInfo* info = core::GlobalInfo::IsInstanceValid() ? core::GlobalInfo::I() : nullptr;
    const core::ConfigStoryMode* story = info ? (second ? info->_ConfigStoryMode02.Get() : info->_ConfigStoryMode.Get()) : nullptr;
    const int missions = story ? int(story->Data.size()) : 0;
    // With 10 missions there are 12 nodes: 0 to 9 are fights, 10 is the coming-soon node and 11 is
    // the spare that FirstCreation hides.
    const int nodes = missions + 2;  // every mission, the coming-soon node, one spare
    const MapLayout layout = LayoutOf(second);
    // Counts the coming-soon node too, so 42 missions need 8 regions (43 / 6, rounded up). The
    // lower bound keeps one region when the table is absent or empty.
    const int regions = std::max(1, int(std::ceil(float(missions + 1) / 6.0f)));
    // The second value leaves room to the right of the coming-soon node. With 5 missions in the
    // first set-up, one region is 1800 wide but that node stands at x 1740, so the content grows
    // to 2160 and the fog shows beyond the region.
    const float width = std::max(float(regions) * layout.regionWidth, layout.NodePos(missions).x + 420);

    root.Img("", Color::Hex(0x141b3d));
    Node scroll = root.Child("Scroll").Stretch();
    Node viewport = scroll.Child("Viewport").Stretch();
    viewport.Add<eng::RectMask>();
    Node content = viewport.Child("Content").Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Size({width, 0});
    PaintFog(content, width);
    auto* sv = scroll.Add<eng::ScrollView>();
    sv->content = content.Rect();
    sv->viewport = viewport.Rect();
    sv->horizontal = true;
    sv->vertical = false;
    menu->scrollRect = sv;
    menu->MapScrollContent = content.Rect();

    // Regions start hidden and are stored in map order, because UpdateDots switches them on by
    // index, six missions to each.
    for (int r = 0; r < regions; ++r) {
        Node region = content.Child("Region" + std::to_string(r)).Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Pos({r * layout.regionWidth, 0}).Size({layout.regionWidth, 0});
        PaintRegion(region, r, layout.regionWidth);
        region.Active(false);
        menu->UnlockedMapImage.push_back(region.Object());
    }

    // Banks of cloud over the seams between regions (and the edge of the clouded part).
    Scatter mist{4242};
    // Starts at 1 because a seam needs a region on both sides; a map with one region gets none.
    // The seven puffs run from y -480 to 480 in steps of 160 and are wide enough to hide the hard
    // edge between two paintings.
    for (int r = 1; r < regions; ++r) {
        Node wall = content.Child("Seam" + std::to_string(r)).Anchors({0, 0}, {0, 1}).Pivot({0.5f, 0.5f}).Pos({r * layout.regionWidth, 0}).Size({320, 0});
        for (int i = 0; i < 7; ++i) {
            const float s = mist.Range(0.9f, 1.3f);
            wall.Child("Puff" + std::to_string(i)).Anchors({0.5f, 0.5f}).Pos({mist.Range(-70, 70), -480 + i * 160.0f}).Size({330 * s, 170 * s})
                .Img("map_cloud", Color(0.97f, 0.98f, 1, 0.92f));
        }
    }

    // The dotted path: one group between each node and the next, over a soft shadow.
    Node shadows = content.Child("PathShadow").Stretch();
    Node path = content.Child("Path").Stretch();
    // Group k leads from node k to node k + 1, so there is one group per mission and the last one
    // ends at the coming-soon node. UpdateDots relies on this numbering.
    for (int k = 0; k < missions; ++k) {
        const Vec2 a = layout.NodePos(k), b = layout.NodePos(k + 1);
        Node group = path.Child("Dots" + std::to_string(k)).Stretch();
        // A vector at right angles to the segment, 12 percent of its length. For two nodes 300
        // apart at equal height it is (0, 36), so the path arches 36 units at its middle.
        const Vec2 bend{-(b.y - a.y) * 0.12f, (b.x - a.x) * 0.12f};
        for (int d = 1; d <= 4; ++d) {
            // Places the four dots at 0.26, 0.42, 0.58 and 0.74 of the way, symmetrical about the
            // middle and away from both nodes. The lift below is a parabola that is 0 at the nodes
            // and 1 halfway.
            const float t = 0.1f + 0.8f * float(d) / 5.0f;
            const float lift = 4 * t * (1 - t);
            const Vec2 p{a.x + (b.x - a.x) * t + bend.x * lift, a.y + (b.y - a.y) * t + bend.y * lift};
            // Shadows have a parent of their own outside the dot group. FirstCreation collects
            // every image in a group for recolouring, so a shadow placed there would turn white
            // with the dots.
            shadows.Child("S").Anchors({0, 0.5f}).Pos({p.x + 2, p.y - 4}).Size({30, 30}).Img("circle", Color(0, 0, 0, 0.35f));
            group.Child("Dot" + std::to_string(d)).Anchors({0, 0.5f}).Pos(p).Size({22, 22}).Img("circle", kDotOff);
        }
        menu->DotObjs.push_back(group.Object());
    }

    menu->CurrentMissionIndicatorObj = BuildIndicator(content);
    Node nodeRoot = content.Child("Nodes").Stretch();
    for (int i = 0; i < nodes; ++i) {
        Node n = nodeRoot.Child("Mission" + std::to_string(i)).Anchors({0, 0.5f}).Pos(layout.NodePos(i)).Size({180, 180});
        menu->StoryMission.push_back(StoryModeMissionItem::Build(n));
    }
    Node prefab = nodeRoot.Child("MissionPrefab").Anchors({0, 0.5f}).Size({180, 180});
    menu->PrefabStoryMission = StoryModeMissionItem::Build(prefab);

    // Scroll targets: the x of each upper anchor is the scroll position that shows the region of
    // its missions (measured for the 1920-unit-wide reference screen).
    const float range = std::max(1.0f, width - 1920);
    for (int k = 0; k < StoryModeMenu::kScrollTargets; ++k) {
        // Puts the target's first node 260 units from the left edge of the view. With 42 missions
        // in the first set-up the width is 14400 and the range 12480; target 1 is node 6 at x
        // 2040, giving 1780 / 12480, about 0.143. Targets beyond the end of the path are clamped
        // to 1, the far right.
        const float x = std::clamp((layout.NodePos(k * layout.missionsPerTarget).x - 260) / range, 0.0f, 1.0f);
        Node target = content.Child("PosMap" + std::to_string(k)).Anchors({x, 0}, {x, 1}).Size({0, 0});
        target.Active(false);
        menu->PosMap.push_back(target.Rect());
    }

    // The fixed frame over the map: a shade along the top, back, title, stars, and Next.
    root.Child("TopShade").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 200}).Img("map_sky", Color(0.03f, 0.04f, 0.12f, 0.6f));
    Node back = root.Child("BackButton").Anchors({0, 1}).Pivot({0, 1}).Pos({28, -24}).Size({210, 100});
    back.ButtonLook("button_blue", "BACK", 40);
    menu->BackButton = back.Get<eng::Button>();
    Node title = root.Child("Title").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -18}).Size({560, 108}).Panel("header");
    Bold(title.Child("Text").Stretch(), second ? "STORY MAP II" : "STORY MAP", 56, framework::palette::Gold);
    Node stars = root.Child("Stars").Anchors({1, 1}).Pivot({1, 1}).Pos({-28, -30}).Size({260, 84}).Panel("pill", Color::Hex(0x1f2a5c));
    menu->StarCountText = Bold(stars.Child("Text").Stretch(14, 0, 14, 0), "<sprite=0> 0", 40, Color::White());
    Node next = root.Child("NextButton").Anchors({1, 0}).Pivot({1, 0}).Pos({-40, 36}).Size({330, 128});
    next.ButtonLook("button_orange", "PLAY", 54);
    menu->NextButton = next.Get<eng::Button>();
    next.Add<TutorialButton>();  // the story step of the menu tutorial points here
    // Init finds this child by the name "Mission" and rewrites its text, so the name must stay and
    // the label must sit on this very node.
    Node sub = next.Child("Mission").Anchors({0.5f, 1}).Pivot({0.5f, 0}).Pos({0, 6}).Size({330, 50});
    Bold(sub, "MISSION 1", 34, Color::White());
}

}  // namespace

// ---- run-wide state --------------------------------------------------------------------------

const std::optional<core::StoryModeMission>& StoryModeMenu::CurrentMission() {
    return core::GameData::CurrentStoryMission();
}

void StoryModeMenu::SetNextMission(const core::StoryModeMission& nextConfig) {
    core::GameData::SetCurrentStoryMission(nextConfig);
}

int32_t StoryModeMenu::cacheMapIndex() { return RunState().cacheMapIndex; }
void StoryModeMenu::SetCacheMapIndex(int32_t index) { RunState().cacheMapIndex = index; }
// This and IsShowPack return references into the profile data, so assigning through them, as
// ChoosePack does with its counter, changes the stored value.
int32_t& StoryModeMenu::TimeToShowPack() { return core::GameData::StoryPackOffer().TimeToShowPack; }
bool& StoryModeMenu::IsShowPack() { return core::GameData::StoryPackOffer().IsShowPack; }
void StoryModeMenu::SetOnPackOffered(std::function<void()> hook) { RunState().packOffered = std::move(hook); }

core::RewardData StoryModeMenu::GetMissionReward(const core::StoryModeMission& mission) {
    const core::GlobalInfo* info = core::GlobalInfo::IsInstanceValid() ? core::GlobalInfo::I() : nullptr;
    const core::ConfigStoryMode* story = info ? info->GetConfigStoryMode() : nullptr;
    core::GameData& profile = core::GameData::I();
    // Stands in when there is no mission table. Being a named local of the same const type, it
    // lets the choice below bind a reference without copying the table, and it lives until the
    // call is over.
    const core::ConfigStoryMode empty;
    return core::MissionReward(story ? *story : empty, mission, profile.GetStoryModeProgress(),
                               [&profile](int32_t id) { return profile.IsUnlockedFighter(id); });
}

int32_t StoryModeMenu::MissionCount() {
    const core::GlobalInfo* info = core::GlobalInfo::IsInstanceValid() ? core::GlobalInfo::I() : nullptr;
    const core::ConfigStoryMode* story = info ? info->GetConfigStoryMode() : nullptr;
    return story ? int32_t(story->Data.size()) : 0;
}

void StoryModeMenu::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) { BuildMap(root, false); });
    eng::ui::RegisterScreen(Identifier02, [](Node root) { BuildMap(root, true); });
}

// ---- creation and opening ------------------------------------------------------------------

void StoryModeMenu::OnAwake() { FirstCreation(); }

// Reached from both OnAwake and Init; the flag makes the later call return at once, as a second
// pass would connect every click twice. BuildMap must have filled the buttons, nodes and dot
// groups before the first call, because later additions are not picked up.
void StoryModeMenu::FirstCreation() {
    if (mCreated) return;
    mCreated = true;
    // The click handlers hold this reference and test it, so a click that arrives after the menu
    // is gone does nothing.
    eng::Ref<StoryModeMenu> self(this);
    if (auto* b = BackButton.Get()) b->OnClick.Connect([self] {
        if (self) self->OnBack();
    });
    if (auto* b = NextButton.Get()) b->OnClick.Connect([self] {
        if (self) self->OnProgressClick();
    });
    const core::GlobalInfo* info = core::GlobalInfo::IsInstanceValid() ? core::GlobalInfo::I() : nullptr;
    const core::ConfigStoryMode* story = info ? info->GetConfigStoryMode() : nullptr;
    const int32_t n = story ? int32_t(story->Data.size()) : 0;
    // One node more than the missions is needed for the coming-soon entry. The node count was
    // fixed by BuildMap from its own choice of table, so it can differ from n; surplus nodes are
    // hidden in the loop below.
    if (int32_t(StoryMission.size()) < n + 1)
        eng::Log::Error("[StoryModeMenu] The map has {} nodes for {} missions; the last ones are left out",
                        StoryMission.size(), n);
    // Nodes before n get a mission and a click, node n gets no mission and becomes the coming-soon
    // node, and the rest are hidden. Without a table n is 0, so story is not read.
    for (int32_t i = 0; i < int32_t(StoryMission.size()); ++i) {
        StoryModeMissionItem* node = StoryMission[size_t(i)].Get();
        if (!node) continue;
        if (i < n) {
            node->SetData(i, story->Data[size_t(i)]);
            if (auto* b = node->ClickButton.Get()) b->OnClick.Connect([self, i] {
                if (self) self->OnMissionClick(i);
            });
        } else if (i == n) {
            node->SetData(i, std::nullopt);
            core::GlobalInfo::MissionCommingSoon = n;
        } else {
            node->Owner().SetActive(false);
        }
    }
    if (auto* prefab = PrefabStoryMission.Get()) prefab->Owner().SetActive(false);
    mDotLineDict.clear();
    // A group that no longer exists still adds an empty list, which keeps entry k here in step
    // with path group k.
    for (const auto& group : DotObjs) {
        std::vector<eng::Ref<eng::Image>> images;
        if (eng::SceneObject* g = group.Get())
            for (eng::Image* img : g->GetAllInChildren<eng::Image>(true)) images.push_back(img);
        mDotLineDict.push_back(std::move(images));
    }
}

void StoryModeMenu::Init(const framework::UIParams& initParams) {
    BaseUIMenu::Init(initParams);
    FirstCreation();
    if (core::AudioManager::IsInstanceValid()) core::AudioManager::I()->PlayMusic(core::MusicIndex::MAIN);
    core::GameData& profile = core::GameData::I();
    const int32_t P = profile.GetStoryModeProgress();
    // FirstCreation hid the nodes after the coming-soon one, so the first inactive node marks the
    // end of the used part of the path.
    for (const auto& ref : StoryMission) {
        StoryModeMissionItem* node = ref.Get();
        if (!node || !node->Owner().ActiveSelf()) break;
        node->UpdateStatus(P);
    }
    if (services::AdsManager* ads = services::AdsManager::I()) ads->ShowBanner();
    PlaceIndicator(P);
    UpdateDots(P);
    if (auto* sv = scrollRect.Get()) {
        const int32_t k = ScrollTargetIndex(P);
        if (k < int32_t(PosMap.size()))
            if (eng::RectTransform* target = PosMap[size_t(k)].Get()) {
                sv->StopMovement();
                sv->ScrollTo({target->AnchorMax().x, 0}, 0);
                sv->SetHorizontalNormalizedPosition(target->AnchorMax().x);
            }
    }
    // Sums the rank of every mission against a maximum of three stars each: 10 missions with 12
    // stars earned read 12/30.
    if (auto* t = StarCountText.Get()) {
        int32_t stars = 0;
        for (int32_t i = 0; i < MissionCount(); ++i) stars += profile.GetStoryMissionRank(i);
        t->SetText("<sprite=0> " + std::to_string(stars) + "/" + std::to_string(MissionCount() * 3));
    }
    if (auto* b = NextButton.Get())
        if (eng::SceneObject* sub = eng::ui::Node::Wrap(b->Owner()).Find("Mission").Object())
            if (auto* t = sub->Get<eng::Text>())
                t->SetText(P < MissionCount() ? "MISSION " + std::to_string(P + 1) : std::string("ALL CLEAR"));
    if (eng::SceneObject* ind = CurrentMissionIndicatorObj.Get())
        if (auto* a = ind->Get<eng::UIAnimator>()) a->Play("Bob");

    // ChoosePack may change the stored counter, so it is called once here and its result passed
    // on. The flag stays set until CRShowPack has finished waiting.
    const std::string pack = ChoosePack();
    mPackPending = false;
    if (!pack.empty()) {
        mPackPending = true;
        StartRoutine(CRShowPack(pack));
    }
}

// Integer division finds the stretch of path that holds the next mission: progress 20 gives target
// 3 in the first set-up and 1 in the second. Progress beyond the last target stays on that target.
int32_t StoryModeMenu::ScrollTargetIndex(int32_t progress) const {
    return std::min<int32_t>(progress / (secondSetup ? 12 : 6), kScrollTargets - 1);
}

void StoryModeMenu::PlaceIndicator(int32_t progress) {
    eng::SceneObject* ind = CurrentMissionIndicatorObj.Get();
    if (!ind || StoryMission.empty()) return;
    // Progress equal to the mission count points at the coming-soon node; anything beyond the list
    // is held at its last node.
    const size_t at = size_t(std::min<int32_t>(progress, int32_t(StoryMission.size()) - 1));
    StoryModeMissionItem* node = StoryMission[at].Get();
    auto* rt = eng::RectTransform::Of(*ind);
    auto* nodeRt = node ? eng::RectTransform::Of(node->Owner()) : nullptr;
    if (!rt || !nodeRt) return;
    // On the node at local zero, then back under the content at that place.
    rt->SetParent(nodeRt, false);
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    if (eng::RectTransform* content = MapScrollContent.Get()) {
        rt->SetParent(content, true);
        // Drawn under the nodes so the ring sits behind the medallion.
        if (eng::SceneObject* nodes = eng::ui::Node::Wrap(content->Object()).Find("Nodes").Object())
            rt->SetSiblingIndex(nodes->GetTransform().SiblingIndex());
    }
}

// Lights the path up to the next mission and uncovers the regions reached. With progress 7, groups
// 0 to 6 turn white and regions 0 and 1 are shown, since 7 / 6 is 1.
void StoryModeMenu::UpdateDots(int32_t progress) {
    if (mDotLineDict.empty()) return;
    const int32_t a = std::min<int32_t>(progress, int32_t(mDotLineDict.size()) - 1);
    // Skips the work when nothing new was reached. Dots already lit are not turned off again if
    // progress falls, and mLastDotCheck has to start below zero for progress 0 to uncover the
    // first region.
    if (mLastDotCheck >= a) return;
    // Resumes at the last checked group, so reopening the map recolours just the newly reached
    // part.
    for (int32_t k = std::max(mLastDotCheck, 0); k < a; ++k)
        for (auto& img : mDotLineDict[size_t(k)])
            if (img) img->color = kDotOn;
    mLastDotCheck = a;
    for (size_t i = 0; i < UnlockedMapImage.size(); ++i)
        if (eng::SceneObject* o = UnlockedMapImage[i].Get()) o->SetActive(int32_t(i) <= a / 6);
}

// ---- clicks --------------------------------------------------------------------------------

void StoryModeMenu::HandleSafeChoice() {
    // Goes through the button, so the same handler and its isActiveBackButton check apply as for a
    // click.
    if (auto* b = BackButton.Get()) b->Press();
}

void StoryModeMenu::OnBack() {
    if (!core::GlobalInfo::isActiveBackButton) return;
    PlayMenuSound(core::MenuSoundIndex::BACK);
    framework::CanvasManager::Push(core::GlobalInfo::UIMenuMain);
    framework::CanvasManager::PopSelf(this);
}

// The play button is a shortcut for clicking the next mission's node, and it obeys the same lock
// as the back button.
void StoryModeMenu::OnProgressClick() {
    if (!core::GlobalInfo::isActiveBackButton) return;
    const int32_t P = core::GameData::I().GetStoryModeProgress();
    SetCacheMapIndex(P);
    OnMissionClick(P);
}

// Sorts a click into three cases. With progress 5, a node at index 5 or below is open and starts
// its fight, except that a mission with an ID below 5 and a fighter as its current reward opens
// the video offer instead. A node above 5 answers only if it is a boss, with a preview of its
// fighter.
void StoryModeMenu::OnMissionClick(int32_t index) {
    if (index < 0 || index >= int32_t(StoryMission.size()) || !core::GlobalInfo::isActiveBackButton) return;
    SetCacheMapIndex(index);
    StoryModeMissionItem* node = StoryMission[size_t(index)].Get();
    if (!node || !node->Data) return;  // the coming-soon node starts no fight
    // Copied because Confirm and the popups below work on it after other screens have been pushed.
    const core::StoryModeMission mission = *node->Data;
    core::GameData& profile = core::GameData::I();
    const int32_t P = profile.GetStoryModeProgress();
    const core::RewardData reward = GetMissionReward(mission);
    const bool fighterReward = reward.Type() == core::RewardType::CHARACTER;

    if (index <= P) {
        if (fighterReward && mission.MissionID < P) {
            // A passed boss whose fighter is still locked: the fighter for a video, no fight.
            const int32_t id = reward.OriginAmount();
            const bool owned = profile.IsUnlockedFighter(id);
            eng::Ref<StoryModeMenu> self(this);
            // Runs only if the player accepts in the popup, possibly much later, so it carries the
            // fighter and node index by value and checks that the menu still exists.
            std::function<void()> yes = [self, id, index] {
                if (self) self->MapAdsReward(core::RewardType::CHARACTER, id, index);
            };
            const std::string title = owned ? "ADS REWARD" : "UNLOCK FIGHTER";
            const std::string text = owned ? "Watch ADS To Reward" : "";
            framework::BaseUIMenu* popup =
                framework::CanvasManager::Push(AdsMessageIdentifier, {title, text, std::function<void()>(), yes});
            if (!popup) {
                // Until the advert offer exists, the plain message carries the same offer.
                popup = framework::CanvasManager::Push(
                    core::GlobalInfo::UIPopupMessage,
                    {title, std::string("Watch a video to unlock this fighter!"), std::function<void()>(), yes});
            }
            // The cast gives null for a popup that cannot show a reward, and for no popup at all,
            // so the plain message simply keeps its text.
            if (auto* display = dynamic_cast<IRewardDisplayPopup*>(popup)) display->SetReward(core::RewardType::CHARACTER, id);
            return;
        }
        Confirm(mission);
        return;
    }
    if (!mission.IsBoss) return;
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    // Reads the reward from the mission record itself, not from GetMissionReward, so the card
    // shows the boss fighter named in the table.
    const int32_t id = mission.Reward.OriginAmount();
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    const core::ConfigFighterRecord* record = table ? table->GetRecord(id) : nullptr;
    std::string text(core::GlobalInfo::storyHeroPopupText);
    // Replaces the first placeholder with the fighter's name; if the table has no record for it,
    // the placeholder is just removed.
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, record ? record->name : std::string());
    framework::BaseUIMenu* popup = framework::CanvasManager::Push(core::GlobalInfo::UIPopupFighterMessage,
                                                                  {std::string(), text, std::function<void()>()});
    if (!popup)
        popup = framework::CanvasManager::Push(core::GlobalInfo::UIPopupMessage, {std::string(), text, std::function<void()>()});
    if (auto* card = dynamic_cast<IFighterCardPopup*>(popup)) card->SetCharacter(id);
}

void StoryModeMenu::Confirm(const core::StoryModeMission& mission) {
    // The mission and the game mode are stored before the next screen is pushed, so that screen
    // already finds them in the profile data.
    SetNextMission(mission);
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    core::GameData::I().SetCurrentGameMode(core::GameMode::STORY);
    if (!framework::CanvasManager::Push(ChooseFighterIdentifier)) {
        // No fighter choice screen yet: the last fighter fights the mission's opponent at once.
        core::GameManager* game = core::GameManager::I();
        const std::vector<int32_t>& last = core::GameData::I().LastSelectFighter();
        const int32_t player = !last.empty() && last[0] >= 0 ? last[0] : core::GameManager::kFirstPlayPlayer;
        // A mission that rewards a fighter is fought against that same fighter: reward fighter 12
        // means opponent 12. Other missions use the first entry of their own list, or -1 if it is
        // empty.
        const int32_t opponent = mission.Reward.Type() == core::RewardType::CHARACTER
                                     ? mission.Reward.OriginAmount()
                                     : (mission.CharacterIds.empty() ? -1 : mission.CharacterIds[0]);
        game->P1FighterID.assign(1, player);
        game->P2FighterID.assign(1, opponent);
        framework::CanvasManager::Push(core::GlobalInfo::UIMenuPreBattle);
    }
    framework::CanvasManager::PopSelf(this);
}

// Checks for an available video first and shows the no-ads message otherwise; the reward is
// claimed only in the callback, after the video reports success. The node index serves to refresh
// that node's status afterwards.
void StoryModeMenu::MapAdsReward(core::RewardType type, int32_t amount, int32_t node) {
    services::AdsManager* ads = services::AdsManager::I();
    const std::string location = UIIdentifier().empty() ? std::string(Identifier) : UIIdentifier();
    if (!ads || !ads->IsRewardAvailable(location, "", false)) {
        framework::CanvasManager::Push(core::GlobalInfo::UIPopupMessage,
                                       {std::string(core::GlobalInfo::NoAdsPopupTitle),
                                        std::string(core::GlobalInfo::NoAdsPopupDescription), std::function<void()>()});
        return;
    }
    std::string item;
    // Builds the item label for the advert call, such as "x2_50" for 50 gold or "hero_7" for
    // fighter 7.
    if (type == core::RewardType::GOLD || type == core::RewardType::DIAMOND) item = "x2_" + std::to_string(amount);
    else if (type == core::RewardType::CHARACTER) item = "hero_" + std::to_string(amount);
    else item = core::EnumName(type);
    eng::Ref<StoryModeMenu> self(this);
    ads->ShowRewardVideo(
        [self, type, amount, node, location](bool ok) {
            if (!ok) return;
            // The profile is fetched anew here instead of through the menu, so the reward is still
            // granted if the map was closed during the video.
            core::GameData& profile = core::GameData::I();
            std::string mode = core::EnumName(profile.CurrentGameMode());
            // The character passes through unsigned char because tolower is undefined for negative
            // values other than EOF.
            std::transform(mode.begin(), mode.end(), mode.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            profile.ClaimReward(type, amount, mode + "_ads", location, true, {});
            // Comes after the claim so that the node's new status already reflects the unlocked
            // fighter.
            if (StoryModeMenu* map = self.Get())
                if (node >= 0 && node < int32_t(map->StoryMission.size()))
                    if (StoryModeMissionItem* mission = map->StoryMission[size_t(node)].Get())
                        mission->UpdateStatus(profile.GetStoryModeProgress());
            core::GameData::EventOnFirework().Emit();
        },
        location, item, "", false);
}

// ---- pack offer ------------------------------------------------------------------------------

std::string StoryModeMenu::ChoosePack() {
    const services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    core::GameData& profile = core::GameData::I();
    const bool mayOffer = remote && (remote->ShowGameIAP || (remote->AdsPackFeatureAvailable && profile.IsAdsPromoRunning()));
    int32_t& counter = TimeToShowPack();
    if (!mayOffer || counter < 1 || !IsShowPack()) return "";
    const services::GameIAP* iap = services::GameIAP::IsInstanceValid() ? services::GameIAP::I() : nullptr;
    // Listed means the pack has an entry at all, owned that the entry is true. Without a store
    // both are false.
    auto listed = [iap](const std::string& pack) { return iap && iap->IAPPackOwnedList.Find(pack) != nullptr; };
    auto owned = [iap](const std::string& pack) {
        const bool* entry = iap ? iap->IAPPackOwnedList.Find(pack) : nullptr;
        return entry && *entry;
    };
    if (counter == 1) {
        if (!owned("starterpack") && core::GlobalInfo::GetRemainSecondsStarterPack() > 0) return "starterpack";
        if (!owned("universalpack")) {
            // The counter is a reference into the profile data, so this moves later openings to
            // the last branch, which offers the universal pack again through forcePack.
            counter = 3;
            forcePack = "universalpack";
            return forcePack;
        }
        return "";
    }
    if (counter == 2) {
        if (owned("starterpack") && !owned("guardianpack")) return forcePack = "guardianpack";
        if (!owned("universalpack")) return forcePack = "universalpack";
        return "";
    }
    if (!forcePack.empty() && listed(forcePack) && !owned(forcePack)) return forcePack;
    return "";
}

// Takes the name by value because the routine goes on after Init has returned, when a reference to
// Init's local string would dangle.
eng::Routine StoryModeMenu::CRShowPack(std::string pack) {
    co_await eng::NextFrame{};
    // The waits run one after another, so the offer does not cover an early tutorial step, a
    // running tutorial or another popup.
    co_await eng::WaitUntil{[] { return core::GameData::I().GetTutorialStep() >= 3; }};
    co_await eng::WaitUntil{[] { return !TutorialManager::IsOnTutorial(); }};
    co_await eng::WaitUntil{[] { return !framework::CanvasManager::IsPopupShown(); }};
    mPackPending = false;
    const std::string location = UIIdentifier().empty() ? std::string(Identifier) : UIIdentifier();
    // One pack only is offered here.
    framework::BaseUIMenu* popup = framework::CanvasManager::Push(core::GlobalInfo::UIPopupIAPPack(), {pack, location});
    if (auto* single = dynamic_cast<ISinglePackPopup*>(popup)) single->HidePackSteps();
    // Called after the push even if no popup came back, and skipped when no hook was set.
    if (const auto& hook = RunState().packOffered) hook();
}

}  // namespace modes
