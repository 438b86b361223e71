/*
 * Draws the knockout bracket and offers the moves its state allows; the tournament itself lives in
 * TournamentManager, and this code holds references to what it built plus a win count per entrant.
 * The template computes positions, builds nodes, arms and entrants, and gives each entrant a path
 * of images it shares with its rivals. UpdateUI resets those shared images, derives the wins from
 * the round arrays, then lets the entrants paint over them in a chosen order. The button handlers
 * either pass both fighters to GameManager and open the match popup, or settle the tournament and
 * go home.
 */
#include "modes/TournamentMenu.h"

#include <algorithm>
#include <cmath>

#include "core/AudioManager.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GameManager.h"
#include "core/GlobalArt.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "modes/ModesLook.h"
#include "modes/TournamentManager.h"

namespace modes {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::Node;
namespace pal = framework::palette;

constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kPreBattle = "PreBattle";
constexpr int kEntrants = TournamentManager::MaxParticipation;
// EndRound is 5 because the champion's single slot counts as a round of its own, which leaves 4
// rounds with matches. The node and arm tables below are sized by this.
constexpr int kMatchRounds = TournamentManager::EndRound - 1;
constexpr float kEntrantX = 840;
constexpr float kEntrantTop = 318;
// Eight rows 91 apart span 637, from 318 down to -319, so each column sits almost evenly around
// the bracket's centre.
constexpr float kEntrantStep = 91;
constexpr float kAvatar = 82;
constexpr float kLine = 8;
constexpr float kNodeSize = 46;
// Distance from the centre for rounds 0 to 2. The final has no entry, so NodePos must return
// before it indexes this array with round 3.
constexpr float kNodeX[3] = {690, 540, 390};

// The round names of a sixteen-fighter knockout, by round index.
constexpr const char* kRoundNames[4] = {"ROUND OF 16", "QUARTER-FINAL", "SEMI-FINAL", "FINAL"};

// Switches the button's whole object, so its caption goes with it. An empty reference is ignored.
void Show(const eng::Ref<eng::Button>& b, bool on) {
    if (eng::Button* button = b.Get()) button->Owner().SetActive(on);
}
bool Shown(const eng::Ref<eng::Button>& b) { return b && b->Owner().ActiveSelf(); }

// Gives null for an undecided slot (-1) and when the table is not there, so callers must handle a
// missing row.
const core::ConfigFighterRecord* Record(int32_t id) {
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    return table && id >= 0 ? table->GetRecord(id) : nullptr;
}

// Where the bracket's entrants and match nodes sit (the bracket's centre is 0, 0).
Vec2 EntrantPos(int p) {
    // Slots 0 to 7 fill the left column from the top and 8 to 15 the right one. Slot 3 gives
    // (-840, 318 - 3 * 91 = 45), and slot 11 is its mirror at (840, 45).
    const float side = p < kEntrants / 2 ? -1.0f : 1.0f;
    return {side * kEntrantX, kEntrantTop - float(p % (kEntrants / 2)) * kEntrantStep};
}
Vec2 NodePos(int round, int k) {
    // This return ends the special case of the final and also keeps kNodeX within its three
    // entries.
    if (round >= kMatchRounds - 1) return {0, 0};
    // A node sits midway in height between its two feeders, which are entrants in round 0 and the
    // nodes of the round before otherwise. The recursion goes down to the entrants. Node 0 of
    // round 0 lies between heights 318 and 227, so it lands at (-690, 272.5).
    const Vec2 a = round == 0 ? EntrantPos(2 * k) : NodePos(round - 1, 2 * k);
    const Vec2 b = round == 0 ? EntrantPos(2 * k + 1) : NodePos(round - 1, 2 * k + 1);
    const float side = a.x < 0 ? -1.0f : 1.0f;
    return {side * kNodeX[round], (a.y + b.y) / 2};
}

// A straight line of the bracket between two points on one axis.
eng::Image* Line(const Node& parent, const std::string& name, Vec2 a, Vec2 b) {
    // The points must share an x or a y; a difference under half a unit counts as level, and
    // otherwise the line is taken as upright.
    const bool horizontal = std::fabs(a.y - b.y) < 0.5f;
    const Vec2 centre = (a + b) * 0.5f;
    // One extra thickness in length pushes each end out by half a line, so an along part and an
    // across part overlap and fill the corner between them.
    const Vec2 size = horizontal ? Vec2{std::fabs(b.x - a.x) + kLine, kLine} : Vec2{kLine, std::fabs(b.y - a.y) + kLine};
    Node n = parent.Child(name).Anchors({0.5f, 0.5f}).Pos(centre).Size(size);
    eng::Image* img = n.AddImage("white", Color::White());
    // The lines are decoration and must not take touches.
    img->raycastTarget = false;
    return img;
}

}  // namespace

// ---- one entrant -------------------------------------------------------------------------

bool TournamentCharacterItem::Alive() const { return WinCount == TournamentManager::I().CurrentRound(); }

void TournamentCharacterItem::UpdateUI() {
    const bool alive = Alive();
    const core::GlobalInfo* info = core::GlobalInfo::I();
    for (const auto& bg : AvatarBackground)
        if (eng::Image* img = bg.Get()) {
            // The flag is cleared explicitly because the same image is reused when a new
            // tournament brings the entrant back to life.
            if (alive) img->grey = false;
            else if (info) info->GreyMaterial.ApplyTo(*img);
        }
    for (const auto& pic : FighterAvatar)
        if (fighter::FighterPortrait* p = pic.Get()) p->knockedOut = !alive;
    for (const auto& lost : LostImage)
        if (eng::SceneObject* o = lost.Get()) o->SetActive(!alive);
    // Index 3 is read below, so a shorter sprite list ends the redraw here. The avatar, portrait
    // and lost badge are already up to date by then.
    if (!info || info->TournamentNodeStatus.size() < 4) return;
    // Goes one segment past the wins, to the match that is pending or was lost. With 2 wins it
    // paints segments 0, 1 and 2; with 4 wins the path has no fifth segment and the size check
    // stops the loop.
    for (size_t n = 0; n < mLinkLine.size() && int(n) <= WinCount; ++n) {
        const std::vector<eng::Ref<eng::Image>>& segment = mLinkLine[n];
        if (segment.empty()) continue;
        eng::Image* node = segment.back().Get();
        if (node) {
            node->color = Color::White();
            // Won matches wear the star, the pending one the open ring, the lost one the cross.
            const bool won = int(n) < WinCount;
            // Sprite 2 marks a won match, 1 the pending one and 3 a lost one; 0 is the undecided
            // look that TournamentMenu::UpdateUI gives every node beforehand.
            node->sprite = won ? info->TournamentNodeStatus[2] : alive ? info->TournamentNodeStatus[1] : info->TournamentNodeStatus[3];
        }
        // Stops before the last element, which is the node. The arm into a pending or lost match
        // is lit as well, because the entrant did get that far.
        for (size_t i = 0; i + 1 < segment.size(); ++i)
            if (eng::Image* line = segment[i].Get()) line->color = info->TournamentWinColor;
    }
}

// ---- the screen --------------------------------------------------------------------------

void TournamentMenu::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        auto* menu = root.Add<TournamentMenu>();
        menu->_UILayer = framework::eUILayer::Menu;
        core::GlobalArt::Ensure(0);
        look::Backdrop(root, {0.5f, 0.55f}, Color::Hex(0x6a3fc8).WithAlpha(0.45f));
        root.Child("Floor").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 220}).Img("white", Color(0, 0, 0, 0.28f));

        // Every bracket position below is relative to this node's centre, the origin that
        // EntrantPos and NodePos work from.
        Node bracket = root.Child("Bracket").Anchors({0.5f, 0.5f}).Pos({0, -36}).Size({1840, 780});
        // Lines first, then the nodes over them, then the entrants.
        Node lines = bracket.Child("Lines").Stretch();
        Node nodes = bracket.Child("Nodes").Stretch();
        Node people = bracket.Child("Entrants").Stretch();

        // The nodes of every match, by round.
        std::vector<std::vector<eng::Image*>> node(kMatchRounds);
        // Rounds 0 to 3 have 8, 4, 2 and 1 matches, which makes 15 nodes.
        for (int r = 0; r < kMatchRounds; ++r)
            for (int k = 0; k < kEntrants >> (r + 1); ++k) {
                // The final's node is larger, 64.4 instead of 46.
                const float size = r == kMatchRounds - 1 ? kNodeSize * 1.4f : kNodeSize;
                Node n = nodes.Child("MatchStatusIcon" + std::to_string(r) + "_" + std::to_string(k)).Anchors({0.5f, 0.5f})
                             .Pos(NodePos(r, k)).Size({size, size});
                eng::Image* img = n.AddImage("node_locked");
                img->raycastTarget = false;
                node[size_t(r)].push_back(img);
                menu->MatchStatusIcon.push_back(img);
            }
        // The arm of every slot of every round: along from the slot, then across to its node.
        std::vector<std::vector<std::vector<eng::Image*>>> arm(kMatchRounds);
        // Rounds 0 to 3 have 16, 8, 4 and 2 slots feeding their matches, one arm each. From round
        // 1 on, slot c starts at node c of the round before.
        for (int r = 0; r < kMatchRounds; ++r)
            for (int c = 0; c < kEntrants >> r; ++c) {
                Vec2 from = r == 0 ? EntrantPos(c) : NodePos(r - 1, c);
                // Moves the start 45.1 towards the centre, just past the picture's half width of
                // 41, so the line begins at the avatar's edge and not beneath it.
                if (r == 0) from.x += from.x < 0 ? kAvatar * 0.55f : -kAvatar * 0.55f;
                const Vec2 to = NodePos(r, c / 2);
                const std::string name = "ProgressLine" + std::to_string(r) + "_" + std::to_string(c);
                std::vector<eng::Image*> parts = {Line(lines, name + "a", from, {to.x, from.y})};
                // Level points need no across part. The semi-final nodes come out at a height of
                // -0.5 against the final's 0, and this limit lets their arms stay one straight
                // line.
                if (std::fabs(to.y - from.y) > 0.5f) parts.push_back(Line(lines, name + "b", {to.x, from.y}, to));
                for (eng::Image* img : parts) menu->ProgressLine.push_back(img);
                arm[size_t(r)].push_back(std::move(parts));
            }

        for (int p = 0; p < kEntrants; ++p) {
            const Vec2 at = EntrantPos(p);
            Node n = people.Child("Fighter" + std::to_string(p)).Anchors({0.5f, 0.5f}).Pos(at).Size({kAvatar, kAvatar});
            auto* item = n.Add<TournamentCharacterItem>();
            // The player holds slot 0, so the ring and tag are tied to the slot and not to the
            // fighter id.
            if (p == 0) {
                Node mark = n.Child("PlayerMark").Stretch(-12, -12, -12, -12);
                mark.Img("ring", pal::Gold);
                Node tag = mark.Child("Tag").Anchors({at.x < 0 ? 0.0f : 1.0f, 1}).Pivot({0.5f, 0.5f}).Pos({0, 0}).Size({74, 32});
                tag.Img("button_orange");
                if (auto* i = tag.Get<eng::Image>()) i->type = eng::ImageType::Sliced;
                look::Bold(tag.Child("Text").Stretch(), "YOU", 22, Color::White(), 2);
                item->PlayerMark = mark.Object();
            }
            Node bg = n.Child("AvatarBackground").Stretch();
            item->AvatarBackground.push_back(bg.AddImage("circle", Color::White()));
            n.Child("Rim").Stretch(-4, -4, -4, -4).Img("ring", Color::Hex(0x0b0f2a));
            Node face = n.Child("FighterAvatar").Stretch(4, 4, 4, 4);
            auto* portrait = face.Add<fighter::FighterPortrait>();
            portrait->mirror = at.x > 0;  // everyone faces the trophy
            item->FighterAvatar.push_back(portrait);
            Node lost = n.Child("LostImage").Anchors({at.x < 0 ? 0.0f : 1.0f, 0}).Pivot({0.5f, 0.5f}).Pos({at.x < 0 ? 8.0f : -8.0f, 8})
                            .Size({40, 40});
            lost.Img("node_lost", Color(1, 1, 1, 0.92f), true);
            item->LostImage.push_back(lost.Object());
            // Hidden until TournamentCharacterItem::UpdateUI finds the entrant out.
            lost.Active(false);
            // This entrant's way to the trophy, one segment per round.
            for (int r = 0; r < kMatchRounds; ++r) {
                std::vector<eng::Ref<eng::Image>> segment;
                // Halving the slot number each round finds the arm, and halving once more finds
                // the match it leads to. Entrant 5 uses arms 5, 2, 1, 0 and nodes 2, 1, 0, 0. The
                // images are shared: entrants 4 and 5 have the same path from node 2 of round 0
                // onwards.
                for (eng::Image* img : arm[size_t(r)][size_t(p >> r)]) segment.emplace_back(img);
                // The node must be added last, since the item's UpdateUI takes the final element
                // as the node and all before it as lines.
                segment.emplace_back(node[size_t(r)][size_t(p >> (r + 1))]);
                item->mLinkLine.push_back(std::move(segment));
            }
            item->StartLine = arm[0][size_t(p)][0];
            menu->FighterItems.push_back(item);
        }

        // The trophy over the final, and the champion's frame above it.
        Node cup = bracket.Child("GoldCup").Anchors({0.5f, 0.5f}).Pos({0, 100}).Size({170, 170});
        menu->GoldCup = cup.AddImage("tournament_trophy");
        menu->GoldCup->preserveAspect = true;
        Node frame = bracket.Child("ChampionFrame").Anchors({0.5f, 0.5f}).Pos({0, 318}).Size({160, 160});
        frame.Child("Rays").Anchors({0.5f, 0.5f}).Size({340, 340}).Img("glow", pal::Gold.WithAlpha(0.55f));
        // UpdateUI reaches the holder and the champion's frame by going up two parents from the
        // background image, so this nesting has to stay as it is.
        Node holder = frame.Child("Holder").Stretch();
        Node champBg = holder.Child("ChampionBackgroundAvatar").Stretch();
        menu->ChampionBackgroundAvatar.push_back(champBg.AddImage("circle"));
        holder.Child("Rim").Stretch(-6, -6, -6, -6).Img("ring", pal::Gold);
        menu->ChampionAvatar.push_back(holder.Child("ChampionAvatar").Stretch(6, 6, 6, 6).Add<fighter::FighterPortrait>());
        Node ribbon = frame.Child("Ribbon").Anchors({0.5f, 0}).Pivot({0.5f, 0.5f}).Pos({0, -6}).Size({230, 48});
        ribbon.Img("button_orange");
        if (auto* i = ribbon.Get<eng::Image>()) i->type = eng::ImageType::Sliced;
        look::Bold(ribbon.Child("Text").Stretch(), "CHAMPION", 28, Color::White(), 2);

        // The header.
        Node header = look::Header(root, "TOURNAMENT");
        menu->BackButton = header.Find("BackButton").Get<eng::Button>();
        menu->RoundText = look::Bold(header.Child("Round").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 10}).Size({900, 36}), "", 30,
                               pal::Gold, 2);
        Node prize = header.Child("Prize").Anchors({1, 0.5f}).Pivot({1, 0.5f}).Pos({-24, 0}).Size({380, 76}).Panel("pill");
        menu->PrizeText = look::Bold(prize.Child("Text").Stretch(16, 0, 16, 0), "", 34, Color::White(), 3);

        // The buttons.
        Node bottom = root.Child("Buttons").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 28}).Size({900, 140});
        // The three buttons are built in the same place. UpdateButtons shows one of them at a
        // time, so they do not overlap on screen.
        auto button = [&](const std::string& name, const std::string& sprite, const std::string& caption) {
            Node b = bottom.Child(name).Anchors({0.5f, 0.5f}).Size({400, 130}).ButtonLook(sprite, caption, 56);
            return b.Get<eng::Button>();
        };
        menu->NextButton = button("NextButton", "button_orange", "NEXT MATCH");
        menu->ClaimButton = button("ClaimButton", "button_green", "CLAIM PRIZE");
        menu->QuitButton = button("QuitButton", "button_grey", "LEAVE");
    });
}

void TournamentMenu::OnAwake() {
    // The template must have filled the button references before this runs; an empty one is
    // skipped and its button would do nothing when pressed.
    BaseUIMenu::OnAwake();
    if (auto* b = NextButton.Get()) b->OnClick.Connect([this] { OnNext(); });
    // Claim and leave share a handler, because TournamentManager::ClaimReward decides whether
    // there is anything to pay.
    if (auto* b = ClaimButton.Get()) b->OnClick.Connect([this] { OnClaimOrQuit(); });
    if (auto* b = QuitButton.Get()) b->OnClick.Connect([this] { OnClaimOrQuit(); });
    if (auto* b = BackButton.Get()) b->OnClick.Connect([this] { OnBack(); });
    // Only the first champion picture is used.
    for (size_t i = 1; i < ChampionBackgroundAvatar.size(); ++i)
        if (eng::Transform* parent = ChampionBackgroundAvatar[i]->GetTransform().Parent()) parent->Object().SetActive(false);
}

void TournamentMenu::Init(const framework::UIParams& initParams) {
    BaseUIMenu::Init(initParams);
    if (core::AudioManager::IsInstanceValid()) core::AudioManager::I()->PlayMusic(core::MusicIndex::MAIN);
    // UpdateUI gives up without GlobalInfo, texts included, while the buttons are still set from
    // the tournament's state, so the player can leave the screen.
    UpdateUI();
    UpdateButtons();
}

void TournamentMenu::UpdateUI() {
    const core::GlobalInfo* info = core::GlobalInfo::I();
    if (!info) return;
    // Entrants light their paths but do not dim them. Without this reset, lines and nodes from an
    // earlier tournament would stay lit.
    for (const auto& line : ProgressLine)
        if (eng::Image* img = line.Get()) img->color = info->TournamentLoseColor;
    for (const auto& icon : MatchStatusIcon)
        if (eng::Image* img = icon.Get()) {
            if (!info->TournamentNodeStatus.empty()) img->sprite = info->TournamentNodeStatus[0];
            img->color = info->TournamentNodeColor;
        }
    TournamentManager& t = TournamentManager::I();
    const std::vector<int32_t>& first = t.GetRoundFighters(0);
    for (size_t p = 0; p < FighterItems.size() && p < first.size(); ++p) {
        TournamentCharacterItem* item = FighterItems[p].Get();
        if (!item) continue;
        const int32_t id = first[p];
        // The portrait is reloaded when the slot's fighter changes. The stored id starts at -1, so
        // an undecided slot on a new screen keeps the look it was built with.
        if (id != item->CharacterIds[0]) {
            item->CharacterIds[0] = id;
            const core::ConfigFighterRecord* row = Record(id);
            if (fighter::FighterPortrait* face = item->FighterAvatar[0].Get()) {
                if (row) face->SetFighter(id, fighter::FighterPortrait::Framing::Head);
                else face->Clear();
            }
            if (eng::Image* bg = item->AvatarBackground[0].Get())
                bg->color = row ? row->BackgroundColor() : Color::Hex(0x2a2f4a);
        }
        // The matches this entrant won: its way up while each next round holds it.
        int wins = 0;
        // In round r an entrant from slot p can stand in slot p >> r alone: slot 5 is followed to
        // 2, 1, 0 and 0 in rounds 1 to 4. The first round that does not hold its id ends the
        // count, and a slot of -1 counts no wins.
        for (int r = 1; r < TournamentManager::EndRound && id >= 0; ++r) {
            const std::vector<int32_t>& round = t.GetRoundFighters(r);
            if (round[p >> r] != id) break;
            ++wins;
        }
        item->WinCount = wins;
    }
    // Entrants with more wins draw later, so a decided match shows its winner's mark; the player
    // draws last, so the match the player lost shows the lost mark.
    std::vector<TournamentCharacterItem*> order;
    for (const auto& ref : FighterItems)
        if (TournamentCharacterItem* item = ref.Get()) order.push_back(item);
    // Both fighters of a decided match paint the same node, and the later one stays visible. If
    // slot 2 beat slot 3, slot 3 draws its cross first and slot 2 covers it with the star. The
    // comparison sends the first item, the player's, to the end whatever its wins; equal wins keep
    // slot order.
    std::stable_sort(order.begin(), order.end(), [first = order.empty() ? nullptr : order[0]](auto* a, auto* b) {
        if (a == first || b == first) return b == first && a != first;
        return a->WinCount < b->WinCount;
    });
    for (TournamentCharacterItem* item : order) item->UpdateUI();
    // Negative while the final is undecided, which hides the champion's frame and tints the trophy
    // like an unlit line.
    const int32_t champion = t.GetWinTournamentCharacter()[0];
    eng::Image* bg = ChampionBackgroundAvatar.empty() ? nullptr : ChampionBackgroundAvatar[0].Get();
    eng::Transform* holder = bg ? bg->GetTransform().Parent() : nullptr;
    eng::Transform* frame = holder ? holder->Parent() : nullptr;
    if (champion < 0) {
        if (eng::Image* cup = GoldCup.Get()) cup->color = info->TournamentLoseColor;
        if (frame) frame->Object().SetActive(false);
    } else {
        if (frame) frame->Object().SetActive(true);
        if (eng::Image* cup = GoldCup.Get()) cup->color = Color::White();
        const core::ConfigFighterRecord* row = Record(champion);
        if (fighter::FighterPortrait* face = ChampionAvatar.empty() ? nullptr : ChampionAvatar[0].Get())
            face->SetFighter(champion, fighter::FighterPortrait::Framing::Head);
        if (bg) bg->color = row ? row->BackgroundColor() : Color::White();
        if (holder) holder->Object().SetActive(true);
    }
    UpdateTexts();
}

void TournamentMenu::UpdateTexts() {
    TournamentManager& t = TournamentManager::I();
    std::string round;
    // The order of the tests matters: a pending match comes first, then a prize to collect, then a
    // finished tournament. When none holds, the line is left empty.
    if (std::optional<std::vector<int32_t>> opponent = t.GetOpponent()) {
        const core::ConfigFighterRecord* row = Record((*opponent)[0]);
        round = core::EnumName(t.GetCurrentDifficult()) + "  -  " + kRoundNames[std::clamp(t.CurrentRound(), 0, 3)] +
                "  -  NEXT: " + (row ? row->name : "?");
    } else if (t.CanClaimReward()) {
        round = "YOU ARE THE CHAMPION!";
    } else if (t.IsTournamentEnded()) {
        round = "KNOCKED OUT";
    }
    if (eng::Text* text = RoundText.Get()) text->SetText(round);
    const core::GlobalInfo* info = core::GlobalInfo::I();
    const core::ConfigGameMode* config = info ? info->GetConfigGameMode(core::GameMode::TOURNAMENT) : nullptr;
    const size_t d = size_t(t.GetCurrentDifficult());
    std::string prize;
    // The difficulty picks the prize, and the bounds check leaves the text empty when no reward is
    // set for it.
    if (config && d < config->Rewards.size()) {
        const core::RewardData& r = config->Rewards[d];
        prize = "PRIZE ";
        switch (r.Type()) {
            case core::RewardType::GOLD: prize += std::to_string(r.CurrentAmount()) + std::string(core::GlobalInfo::IconCoin4); break;
            case core::RewardType::DIAMOND: prize += std::to_string(r.CurrentAmount()) + std::string(core::GlobalInfo::IconGem5); break;
            case core::RewardType::CHARACTER: {
                // For a fighter prize the reward's original amount is used as the fighter's id,
                // not as a quantity.
                const core::ConfigFighterRecord* row = Record(r.OriginAmount());
                // Keeps the name up to its first space so that it fits the pill; a name without a
                // space is kept whole.
                prize += row ? row->name.substr(0, row->name.find(' ')) : std::string("FIGHTER");
                break;
            }
            default: prize += std::to_string(r.CurrentAmount()); break;
        }
    }
    if (eng::Text* text = PrizeText.Get()) text->SetText(prize);
}

void TournamentMenu::UpdateButtons() {
    TournamentManager& t = TournamentManager::I();
    // While a match is pending the player may play it or go back, and this leaves the tournament
    // running.
    if (t.GetOpponent()) {
        Show(BackButton, true);
        Show(NextButton, true);
        Show(ClaimButton, false);
        Show(QuitButton, false);
        return;
    }
    Show(NextButton, false);
    const bool claim = t.CanClaimReward();
    Show(ClaimButton, claim);
    Show(QuitButton, !claim);
    // After a loss the back button is hidden and LEAVE is the one way out, so the exit passes
    // through ClaimReward, which ends the tournament. With a prize waiting, going back is allowed
    // and leaves it unclaimed.
    Show(BackButton, claim);
}

void TournamentMenu::OnNext() {
    TournamentManager& t = TournamentManager::I();
    const std::vector<int32_t> player = t.GetPlayerIds();
    const std::optional<std::vector<int32_t>> opponent = t.GetOpponent();
    // Everything is checked before the sound and before GameManager is touched, so a press without
    // a match to play changes nothing.
    if (player.empty() || !opponent || opponent->empty()) return;
    look::Sound(core::MenuSoundIndex::CLICK);
    core::GameManager* game = core::GameManager::I();
    if (!game) return;
    // Both sides are replaced by exactly one fighter, and this must happen before either popup
    // opens, as the match is started from there.
    game->P1FighterID.assign(1, player[0]);
    game->P2FighterID.assign(1, (*opponent)[0]);
    // The booster popup starts the match; without one the match starts at once.
    if (!framework::CanvasManager::Push(BoosterPopup)) framework::CanvasManager::Push(kPreBattle);
}

void TournamentMenu::GoHome() {
    look::OpenInstead(this, kMainMenu);
}

void TournamentMenu::OnClaimOrQuit() {
    if (!core::GlobalInfo::isActiveBackButton) return;
    // The reward popup may close after this menu is gone, so the callback holds a checked
    // reference instead of a bare pointer.
    eng::Ref<TournamentMenu> self(this);
    auto home = [self] {
        if (TournamentMenu* menu = self.Get()) menu->GoHome();
    };
    // When something was paid, the popup runs the callback as it closes. When nothing was paid the
    // callback was not passed on, so it is run here; calling it in both cases would leave the
    // screen while the popup is still open.
    if (!TournamentManager::I().ClaimReward(home)) home();
    look::Sound(core::MenuSoundIndex::CHOOSE);
}

void TournamentMenu::OnBack() {
    if (!core::GlobalInfo::isActiveBackButton) return;
    look::Sound(core::MenuSoundIndex::BACK);
    GoHome();
}

void TournamentMenu::HandleSafeChoice() {
    // Tries the buttons in order of preference, so a prize is claimed rather than left behind.
    // During a pending match the first two are hidden and back is pressed; NEXT MATCH is left out,
    // so this choice cannot start a fight.
    for (const eng::Ref<eng::Button>* b : {&ClaimButton, &QuitButton, &BackButton})
        if (Shown(*b)) {
            (*b)->Press();
            // One press is enough, and pressing may already have begun to close this screen.
            return;
        }
}

}  // namespace modes
