#pragma once
// The general message popup ("Popup/MessagePopup"): a title and a text, or a caption with a
// picture, and the buttons of its form, chosen by the number of open parameters:
//
//   entries  [0]    [1]   [2]        [3]         [4]       [5]      [6]      buttons
//   3        title  text  no-action                                          Ok
//   4        title  text  no-action  yes-action                              No, Yes
//   5        title  text  no-action  (unused)    go-action                   Go
//   7        title  text  no-action  yes-action  go-action caption  picture  Ok (picture form)
//
// Titles, texts and captions are texts or nothing; actions are std::function<void()> (or plain
// function pointers) or nothing; the picture is an eng::Sprite* or a sprite name. The title bar
// shows only for a title of more than one character. Ok and No run the no-action, Yes the
// yes-action, Go the go-action; each action runs before the popup closes. The back key acts as No
// (whatever buttons show). Every opening starts from no actions, so nothing of an earlier message
// can run. Lengths 2 and 6 (no caller uses them) only set the texts and show Ok; fewer than 2
// entries log "[MessagePopup] Not enough params" and the popup does not stay open.
//
// Each opening is a request with its own ticket: a routine that waits for the answer to the
// message it opened asks IsClosed(ticket), which no other message's answer changes.
//
//   uint64_t ticket = menus::MessagePopup::Show({std::string("No Reward Ads"), std::string(text), {}});
//   eng::WaitUntil answered{[ticket] { return menus::MessagePopup::IsClosed(ticket); }};
//   co_await answered;
#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Math.h"
#include "engine/ui/UIBuilder.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Image;
class Text;
class SceneObject;
}  // namespace eng

namespace menus {

class MessagePopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/MessagePopup";
    using Action = std::function<void()>;

    // ---- template references ----
    eng::Ref<eng::Text> PopupTitleText;
    eng::Ref<eng::Text> ContentText;
    eng::Ref<eng::Button> ButtonOk, ButtonNo, ButtonYes, ButtonGo;
    eng::Ref<eng::Text> textWithImage;
    eng::Ref<eng::Image> image;
    eng::Ref<eng::SceneObject> TextArea;
    eng::Ref<eng::SceneObject> ImageArea;

    // Opens the popup with these parameters through the screen stack; the ticket of the request,
    // or 0 when nothing opened (too few parameters: logged).
    static uint64_t Show(framework::UIParams params);
    // True once the popup opened under this ticket has closed, whichever way (a button, the back
    // key, or closed from outside). Ticket 0 never closes.
    static bool IsClosed(uint64_t ticket);
    // The ticket of this popup's current opening (0 while it is closed).
    uint64_t Ticket() const { return mTicket; }

    static void RegisterTemplate();

    void Init(const framework::UIParams& params) override;
    void HandleSafeChoice() override;
    void OnNo();
    void OnYes();
    void OnGo();

protected:
    void OnDisable() override;
    // Builds the popup's widgets for `popup` on a panel of `panelSize`; gives the panel.
    static eng::ui::Node BuildInto(eng::ui::Node root, MessagePopup* popup, eng::Vec2 panelSize);

private:
    void Finish();

    Action mNoCallback, mYesCallback, mGoCallback;
    uint64_t mTicket = 0;
};

}  // namespace menus
