/*
 * Builds one popup that serves several message forms and tracks each opening by a ticket.
 * BuildInto creates the widgets of all forms once; Init then issues a ticket, stores the actions
 * and shows the parts that fit the parameter count. A button runs its stored action and pops the
 * popup, and OnDisable retires the ticket. IsClosed reads the shared ticket record, so a waiting
 * routine needs no pointer to the popup.
 */
#include "menus/MessagePopup.h"

#include <set>
#include <string>

#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "menus/PopupLook.h"

namespace menus {

namespace {

using eng::ui::Node;
namespace pal = framework::palette;

constexpr eng::Vec2 kPanelSize{1120, 660};

// The last number issued and the numbers still open. Numbers only count up, so a retired ticket is
// not mistaken for a later opening.
struct Tickets {
    uint64_t last = 0;
    std::set<uint64_t> open;
};
Tickets& OpenTickets() { return eng::Runtime::Current().Slot<Tickets>(); }

// Characters, not bytes, of a UTF-8 text.
size_t CharCount(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). For "é", bytes C3 A9, C3
    // counts and A9 does not, giving 1 where size() gives 2.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

MessagePopup::Action ActionAt(const framework::UIParams& p, size_t i) {
    return framework::UIParam<MessagePopup::Action>(p, i);
}

// Tries a raw pointer, then a Ref, then a sprite name. An absent or null entry falls through to an
// empty name and gives null, which Init takes as no picture.
eng::Sprite* SpriteAt(const framework::UIParams& p, size_t i) {
    if (eng::Sprite* s = framework::UIParam<eng::Sprite*>(p, i)) return s;
    if (auto ref = framework::UIParam<eng::Ref<eng::Sprite>>(p, i)) return ref.Get();
    std::string name = framework::UIParam<std::string>(p, i);
    return name.empty() ? nullptr : eng::Sprite::Find(name);
}

void SetShown(const eng::Ref<eng::Button>& b, bool on) {
    if (b) b->Owner().SetActive(on);
}

}  // namespace

eng::ui::Node MessagePopup::BuildInto(eng::ui::Node root, MessagePopup* popup, eng::Vec2 panelSize) {
    popup->_UILayer = framework::eUILayer::Popup;
    Node panel = PopupPanel(root, panelSize);
    Node bar = TitleRibbon(panel, "", 640);
    popup->PopupTitleText = bar.Find("Title").Get<eng::Text>();

    // TextArea and ImageArea cover nearly the same part of the panel, so Init must show just one
    // of them.
    Node text = panel.Child("TextArea").Stretch(70, 190, 70, 110);
    eng::Text* content = text.Child("Content").Stretch().AddText("", 46, pal::TextLight);
    content->lineSpacing = 1.1f;
    content->shadowColor = eng::Color(0, 0, 0, 0.4f);
    popup->ContentText = content;
    popup->TextArea = text.Object();

    Node pictureArea = panel.Child("ImageArea").Stretch(70, 180, 70, 100);
    Node picture = pictureArea.Child("Picture").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, 0}).Size({300, 250});
    picture.Img("", eng::Color::White(), true);
    popup->image = picture.Get<eng::Image>();
    Node caption = pictureArea.Child("Caption").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 0}).Size({0, 120});
    popup->textWithImage = BoldLabel(caption, "", 44, pal::Gold, 3);
    popup->ImageArea = pictureArea.Object();

    // Measured up from the panel's lower edge: for a height of 660, -330 + 110 = -220. Ok and Go
    // share the middle spot because no form shows both; No and Yes have centres 420 apart and
    // widths of 340, which leaves a gap of 80.
    const float y = -panelSize.y / 2 + 110;
    Node ok = PopupButton(panel, "ButtonOk", "button_orange", "OK", {0, y}, {340, 116});
    Node no = PopupButton(panel, "ButtonNo", "button_grey", "NO", {-210, y}, {340, 116});
    Node yes = PopupButton(panel, "ButtonYes", "button_green", "YES", {210, y}, {340, 116});
    Node go = PopupButton(panel, "ButtonGo", "button_orange", "GO", {0, y}, {340, 116});
    AddShine(go);
    popup->ButtonOk = ok.Get<eng::Button>();
    popup->ButtonNo = no.Get<eng::Button>();
    popup->ButtonYes = yes.Get<eng::Button>();
    popup->ButtonGo = go.Get<eng::Button>();
    ok.OnClick([popup] { popup->OnNo(); });
    no.OnClick([popup] { popup->OnNo(); });
    yes.OnClick([popup] { popup->OnYes(); });
    go.OnClick([popup] { popup->OnGo(); });
    return panel;
}

void MessagePopup::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) { BuildInto(root, root.Add<MessagePopup>(), kPanelSize); });
}

uint64_t MessagePopup::Show(framework::UIParams params) {
    if (params.size() < 2) {
        eng::Log::Error("[MessagePopup] Not enough params");
        return 0;
    }
    // The ticket is read straight after the push, so this relies on Init having run by the time
    // Push returns.
    auto* popup = framework::CanvasManager::Push<MessagePopup>(Identifier, std::move(params));
    return popup ? popup->Ticket() : 0;
}

bool MessagePopup::IsClosed(uint64_t ticket) {
    Tickets& t = OpenTickets();
    // A ticket counts as closed only if it was issued and is no longer open. With last = 3 and
    // open = {3}, ticket 2 is closed, 3 is still open, and 4 is not yet issued, so it gives false.
    return ticket != 0 && ticket <= t.last && t.open.count(ticket) == 0;
}

void MessagePopup::Init(const framework::UIParams& p) {
    BaseUIMenu::Init(p);
    // Retires the ticket of an opening that is still active when the same popup is initialised
    // again. Without this the old number would stay in the open set and its waiter would never be
    // released.
    Finish();
    mNoCallback = mYesCallback = mGoCallback = nullptr;
    Tickets& t = OpenTickets();
    mTicket = ++t.last;
    t.open.insert(mTicket);
    if (p.size() < 2) {
        eng::Log::Error("[MessagePopup] Not enough params");
        framework::CanvasManager::PopSelf(this);
        return;
    }

    const std::string title = framework::UIParam<std::string>(p, 0);
    if (PopupTitleText) {
        PopupTitleText->SetText(title);
        // Hides the ribbon, the direct parent of the title text, so the title must stay a child of
        // the bar. Counting characters keeps a single multi-byte character from showing the bar.
        if (eng::Transform* bar = PopupTitleText->GetTransform().Parent()) bar->Object().SetActive(CharCount(title) > 1);
    }
    if (ContentText) ContentText->SetText(framework::UIParam<std::string>(p, 1));
    const bool pictureForm = p.size() >= 7;
    if (TextArea) TextArea->SetActive(!pictureForm);
    if (ImageArea) ImageArea->SetActive(pictureForm);

    bool ok = false, noYes = false, go = false;
    switch (p.size()) {
        case 3:
            mNoCallback = ActionAt(p, 2);
            ok = true;
            break;
        case 4:
            mNoCallback = ActionAt(p, 2);
            mYesCallback = ActionAt(p, 3);
            noYes = true;
            break;
        case 5:
            // The No button is hidden in this form, but the back key still reaches this action
            // through HandleSafeChoice.
            mNoCallback = ActionAt(p, 2);
            mGoCallback = ActionAt(p, 4);
            go = true;
            break;
        case 7: {
            mNoCallback = ActionAt(p, 2);
            mYesCallback = ActionAt(p, 3);
            mGoCallback = ActionAt(p, 4);
            if (textWithImage) textWithImage->SetText(framework::UIParam<std::string>(p, 5));
            eng::Sprite* picture = SpriteAt(p, 6);
            if (image) {
                image->SetSprite(picture);
                // With no sprite the picture object is hidden and the caption stands alone.
                image->Owner().SetActive(picture != nullptr);
            }
            ok = true;
            break;
        }
        default:
            // No caller sends these lengths: the texts and a way out.
            ok = true;
            break;
    }
    SetShown(ButtonOk, ok);
    SetShown(ButtonNo, noYes);
    SetShown(ButtonYes, noYes);
    SetShown(ButtonGo, go);
}

void MessagePopup::HandleSafeChoice() {
    // While the back button is switched off globally, the key is ignored and the message stays
    // open.
    if (!core::GlobalInfo::isActiveBackButton) return;
    // The No path, even when the No button is hidden.
    if (ButtonNo) ButtonNo->Press();
    else OnNo();
}

void MessagePopup::OnNo() {
    PlayMenuSound(core::MenuSoundIndex::BACK);
    // Runs a local copy, because the action may open another message and so lead to Init clearing
    // the member while the function is still running. OnYes and OnGo do the same.
    Action act = mNoCallback;
    if (act) act();
    // Set after the action, so it overrides a value the action may have left there. Yes and Go do
    // not touch this flag.
    core::GameManager::SetIsRewardPopup(true);
    Pop();
}

void MessagePopup::OnYes() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    Action act = mYesCallback;
    if (act) act();
    Pop();
}

void MessagePopup::OnGo() {
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    Action act = mGoCallback;
    if (act) act();
    Pop();
}

// Retiring the ticket here instead of in the button handlers also covers closings that no button
// caused.
void MessagePopup::OnDisable() {
    BaseUIMenu::OnDisable();
    Finish();
}

void MessagePopup::Finish() {
    // Zero means no open ticket, since numbering starts at 1. This makes repeated calls harmless,
    // such as Init following an OnDisable.
    if (mTicket == 0) return;
    OpenTickets().open.erase(mTicket);
    mTicket = 0;
}

}  // namespace menus
