/*
 * Builds one story map node in code and drives its look from story progress. Build creates the
 * parts once in their locked state; SetData then binds a mission, or none for the coming-soon
 * node, and UpdateStatus lifts the locked look once progress reaches the node. UpdateStatus relies
 * on what SetData stored, so it has to run after it, and several of its steps read back visibility
 * set a few lines earlier, so their order matters.
 */
#include "modes/StoryModeMissionItem.h"

#include <string>

#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"

namespace modes {

namespace {

using eng::Color;
using eng::ui::Node;

constexpr Color kFaceOpen = Color::Hex(0xffa23a);
constexpr Color kCrestLocked = Color::Hex(0x8a6a7a);
constexpr Color kCrestOpen = Color::Hex(0x6cf08a);
constexpr Color kLevelLocked = Color::Hex(0xb8b0c8);
constexpr Color kStarOn = Color::Hex(0xffd34d);
constexpr Color kStarOff = Color(0.45f, 0.45f, 0.5f, 0.9f);

void SetActive(eng::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
// A component reference switches its whole owning object, children included. An empty reference is
// skipped, so callers need no null checks.
template <class T>
void SetActive(const eng::Ref<T>& r, bool on) {
    if (T* c = r.Get()) {
        if constexpr (std::is_same_v<T, eng::SceneObject>) c->SetActive(on);
        else c->Owner().SetActive(on);
    }
}
// Parents count too: a face switched on under an inactive boss holder still gives false. An empty
// reference counts as hidden.
template <class T>
bool ActiveInHierarchy(const eng::Ref<T>& r) {
    T* c = r.Get();
    if (!c) return false;
    if constexpr (std::is_same_v<T, eng::SceneObject>) return c->ActiveInHierarchy();
    else return c->Owner().ActiveInHierarchy();
}

}  // namespace

StoryModeMissionItem* StoryModeMissionItem::Build(const Node& node) {
    auto* item = node.Add<StoryModeMissionItem>();
    node.Child("Shadow").Anchors({0.5f, 0.5f}).Pos({0, -70}).Size({150, 44}).Img("shadow", Color(0, 0, 0, 0.45f));

    Node button = node.Child("Button").Anchors({0.5f, 0.5f}).Size({150, 150});
    button.Img("story_node_base");
    item->NormalImage.push_back(button.Get<eng::Image>());
    Node face = button.Child("Face").Anchors({0.5f, 0.5f}).Size({100, 100});
    face.Img("story_node_face", kFaceOpen);
    item->NormalImage.push_back(face.Get<eng::Image>());
    auto* click = button.Add<eng::Button>();
    item->ClickButton = click;

    // The boss decoration: the spiked crest around the medallion, the boss's face in its socket,
    // the owned check and the unclaimed badge.
    Node boss = node.Child("Boss").Stretch();
    Node crest = boss.Child("Crest").Anchors({0.5f, 0.5f}).Size({236, 236});
    crest.Img("story_boss_frame", kCrestLocked);
    // At 236 units the crest covers the 150-unit button, so as a raycast target it could take the
    // button's clicks.
    crest.Get<eng::Image>()->raycastTarget = false;
    item->BossCrest = crest.Get<eng::Image>();
    Node avatarFrame = boss.Child("Avatar").Anchors({0.5f, 0.5f}).Pos({0, 4}).Size({112, 112});
    auto* avatar = avatarFrame.Add<fighter::FighterPortrait>();
    item->BossAvatar = avatar;
    Node owned = boss.Child("Owned").Anchors({0.5f, 0.5f}).Pos({58, 58}).Size({60, 60});
    owned.Img("story_check");
    item->BossOwned = owned.Get<eng::Image>();
    Node bossTag = boss.Child("BossTag").Anchors({0.5f, 0.5f}).Pos({0, -98}).Size({120, 40}).Panel("pill", Color::Hex(0xd0182a));
    bossTag.Child("Text").Stretch().Label("BOSS", 26, Color::White());
    if (auto* t = bossTag.Find("Text").Get<eng::Text>()) t->bold = true;
    Node notice = boss.Child("Unclaimed").Anchors({0.5f, 0.5f}).Pos({-62, 56}).Size({56, 56});
    notice.Img("story_notice");
    item->UnclaimedNotice = notice.Object();
    item->BossHolder = boss.Object();

    Node level = node.Child("Level").Anchors({0.5f, 0.5f}).Size({120, 80});
    auto* levelText = level.AddText("1", 54, kLevelLocked);
    levelText->bold = true;
    levelText->outlineColor = Color::Hex(0x2a1608);
    levelText->outlineWidth = 4;
    item->LevelText = levelText;

    Node lock = node.Child("Lock").Anchors({0.5f, 0.5f}).Pos({46, -44}).Size({54, 54});
    lock.Img("lock");
    item->LockIcon = lock.Object();

    // Three stars on an arc above the medallion, the middle one raised.
    Node stars = node.Child("Stars").Anchors({0.5f, 0.5f}).Pos({0, 96}).Size({180, 60});
    for (int i = 0; i < 3; ++i) {
        const float x = (i - 1) * 50.0f, y = i == 1 ? 12.0f : 0.0f, s = i == 1 ? 56.0f : 46.0f;
        Node star = stars.Child("Star" + std::to_string(i)).Anchors({0.5f, 0.5f}).Pos({x, y}).Size({s, s});
        star.Img("star", kStarOff);
        item->ProgressStarImage.push_back(star.Get<eng::Image>());
    }
    item->StarImageHolder = stars.Object();

    // The replay reward: a small icon on a round plate at the lower right.
    Node plate = node.Child("ReplayReward").Anchors({0.5f, 0.5f}).Pos({62, -52}).Size({66, 66});
    plate.Img("circle", Color::Hex(0x1f2a5c));
    plate.Child("Rim").Stretch(-3, -3, -3, -3).Img("ring", framework::palette::Cyan);
    Node icon = plate.Child("Icon").Stretch(8, 8, 8, 8);
    icon.Img("", Color::White(), true);
    // The plate is not stored; UpdateStatus finds it as this icon's parent, so the icon must stay
    // its direct child.
    item->IconDiamond = icon.Get<eng::Image>();

    Node soon = node.Child("ComingSoon").Anchors({0.5f, 0.5f}).Pos({0, -112}).Size({300, 60});
    auto* soonText = soon.AddText("COMING SOON", 34, framework::palette::Gold);
    soonText->bold = true;
    soonText->outlineColor = Color::Hex(0x1a1030);
    soonText->outlineWidth = 4;
    item->CommingSoonText = soonText;

    // The look at creation: no stars, no notice, no replay icon, greyed pictures.
    for (auto& img : item->NormalImage) item->mNormalColors.push_back(img ? img->color : Color::White());
    SetActive(item->StarImageHolder, false);
    SetActive(item->UnclaimedNotice, false);
    SetActive(item->BossOwned, false);
    SetActive(plate.Object(), false);
    avatar->knockedOut = true;
    // Greying has to follow the loop that records mNormalColors, or the grey tint would be
    // recorded as the normal colour.
    item->SetNormalLook(false);
    return item;
}

// Pairs NormalImage and mNormalColors by index. Restoring from the recorded colours lets
// UpdateStatus repeat the call at each opening with the same result.
void StoryModeMissionItem::SetNormalLook(bool normal) {
    const core::InterfaceMaterial grey =
        core::GlobalInfo::IsInstanceValid() ? core::GlobalInfo::I()->GreyMaterial : core::InterfaceMaterial{"Grey", true, Color(0.85f, 0.85f, 0.85f, 1)};
    for (size_t i = 0; i < NormalImage.size(); ++i) {
        eng::Image* img = NormalImage[i].Get();
        if (!img) continue;
        if (normal) {
            img->grey = false;
            img->color = i < mNormalColors.size() ? mNormalColors[i] : Color::White();
        } else {
            grey.ApplyTo(*img);
        }
    }
    mLockedLook = !normal;
}

// For a CHARACTER reward the amount is a fighter id, not a quantity: an amount of 7 means fighter
// 7. Another reward kind with CharacterIds {3, 5} gives 3.
int32_t StoryModeMissionItem::BossFighter(const core::StoryModeMission& mission) {
    if (mission.Reward.Type() == core::RewardType::CHARACTER) return mission.Reward.OriginAmount();
    return mission.CharacterIds.empty() ? -1 : mission.CharacterIds[0];
}

int StoryModeMissionItem::DiamondIconIndex(int32_t amount) {
    if (amount < 11) return 0;
    if (amount < 21) return 1;
    if (amount < 41) return 2;
    return 3;
}

// `level` is zero-based, so level 0 is labelled 1. Without a mission MissionLevel is left unset,
// and the coming-soon branch of UpdateStatus does not read it.
void StoryModeMissionItem::SetData(int32_t level, const std::optional<core::StoryModeMission>& data) {
    Data = data;
    if (auto* t = LevelText.Get()) t->SetText(std::to_string(level + 1));
    if (!data) {
        SetActive(BossHolder, false);
        SetActive(CommingSoonText, true);
        return;
    }
    SetActive(BossHolder, data->IsBoss);
    if (data->IsBoss) {
        if (auto* b = ClickButton.Get()) b->targetGraphic = BossAvatar.Get();
        if (auto* avatar = BossAvatar.Get()) avatar->SetFighter(BossFighter(*data), fighter::FighterPortrait::Framing::Head);
        // The number moves to a plate under the face.
        if (auto* t = LevelText.Get())
            if (auto* rt = eng::RectTransform::Of(t->Owner())) {
                rt->SetAnchoredPosition({0, -62});
                t->fontSize = 40;
            }
    }
    SetActive(CommingSoonText, false);
    MissionLevel = level;
}

// With progress 7, nodes 0 to 6 are passed, node 7 is open, and nodes from 8 on return early with
// the look Build gave them. Visibility is read through the hierarchy, so the map has to be active
// when this runs.
void StoryModeMissionItem::UpdateStatus(int32_t currentProgress) {
    core::GameData& profile = core::GameData::I();
    if (!Data) {
        if (!profile.GetActiveCommingSoonPopup()) return;
        SetNormalLook(true);
        SetActive(LockIcon, false);
        // The flag keeps later openings from connecting the handler again, which would open
        // several messages on one click.
        if (isClickDataNull) {
            if (auto* b = ClickButton.Get()) b->OnClick.Connect([] { CommingSoonAction(); });
            isClickDataNull = false;
        }
        return;
    }
    const int32_t L = MissionLevel;
    if (currentProgress < L) return;

    if (auto* t = LevelText.Get()) t->color = Color::White();
    if (auto* c = BossCrest.Get()) c->color = kCrestOpen;
    SetNormalLook(true);
    SetActive(LockIcon, false);
    SetActive(StarImageHolder, true);
    const int stars = profile.GetStoryMissionRank(Data->MissionID);
    for (size_t i = 0; i < ProgressStarImage.size(); ++i)
        if (eng::Image* img = ProgressStarImage[i].Get()) {
            // A rank of 2 lights stars 0 and 1 and greys star 2.
            img->grey = int(i) >= stars;
            img->color = int(i) < stars ? kStarOn : kStarOff;
        }

    const bool passed = L < currentProgress;
    const bool owned = Data->Reward.Type() == core::RewardType::CHARACTER &&
                       profile.IsUnlockedFighter(Data->Reward.OriginAmount());
    // The face is switched off in one case: its fighter is already owned but this mission is not
    // yet passed. The replay reward then takes its place.
    SetActive(BossAvatar, !owned || passed);
    if (auto* avatar = BossAvatar.Get()) avatar->knockedOut = false;
    eng::SceneObject* plate = nullptr;
    if (auto* icon = IconDiamond.Get())
        if (eng::Transform* parent = icon->GetTransform().Parent()) plate = &parent->Object();
    // This must follow the line that switches the face. On an ordinary mission the face sits under
    // the inactive boss holder, so the plate shows.
    SetActive(plate, !ActiveInHierarchy(BossAvatar));
    if (auto* icon = IconDiamond.Get()) {
        // A diamond replay reward shows a diamond pile by its size; any other kind its own icon.
        const core::GlobalInfo* info = core::GlobalInfo::IsInstanceValid() ? core::GlobalInfo::I() : nullptr;
        const core::RewardData& alt = Data->AlternativeReward;
        // The pile index is capped to the last icon: 25 diamonds give step 2, but with two icons
        // index 1 is used. Without a fitting icon the sprite stays null.
        eng::Sprite* sprite = nullptr;
        if (info && alt.Type() == core::RewardType::DIAMOND && !info->IconRewardDiamond.empty())
            sprite = info->IconRewardDiamond[size_t(std::min<int>(DiamondIconIndex(alt.OriginAmount()), int(info->IconRewardDiamond.size()) - 1))].Get();
        else if (info && size_t(alt.Type()) < info->RewardIcon.size())
            sprite = info->RewardIcon[size_t(alt.Type())].Get();
        icon->SetSprite(sprite);
    }
    // On a passed boss node the face shows and the icon is hidden, so the badge depends on the
    // fighter not being owned. On an ordinary node the inactive boss holder keeps the badge out of
    // sight.
    SetActive(UnclaimedNotice, passed && !(owned && !ActiveInHierarchy(IconDiamond)));
    SetActive(BossOwned, owned && ActiveInHierarchy(BossAvatar) && passed);
}

// The story menu is closed before the main menu opens, and its identifier is looked up when `go`
// runs, not when the message opens.
void StoryModeMissionItem::CommingSoonAction() {
    std::function<void()> go = [] {
        framework::CanvasManager::Pop(core::GlobalInfo::UIMenuStoryMode());
        framework::CanvasManager::Push(core::GlobalInfo::UIMenuMain);
    };
    framework::CanvasManager::Push(core::GlobalInfo::UIPopupMessage,
                                   {std::string(), std::string(core::GlobalInfo::storyHeroFinalPopupText),
                                    std::function<void()>(), std::function<void()>(), go});
}

}  // namespace modes
