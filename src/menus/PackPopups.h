#pragma once
// The screens that offer one pack at a time, and the store's own purchase sheet.
//
//   "Popup/IAPPackPopup", "Popup/IAPPackPopupOld" (GlobalInfo::UIPopupIAPPack() picks one by the
//       remote switch NewIAP): [pack name, parent identifier (optional), action after the back
//       button (optional)]. A carousel of the fighter packs, skipping owned ones and the starter
//       pack once its offer ran out; the starter pack shows its countdown.
//   "Popup/DiscountPackPopup": [origin pack name, discounted pack name].
//   "Popup/FirstPurchasePopup": no parameters.
//   "Popup/SpecialPackPopup": [SpecialPackPopup::eSpecialPackType].
//   "Popup/StoreSheet": the local store's confirmation ("Buy Starter Pack for 1.99 EUR?"),
//       [text, buy action, cancel action]; the back key and a close from outside cancel.
//
// PromoPackMain (the rotating pack banner) and MainMenu_BigPromo (one fixed pack) are components
// of the main menu; their Build functions make them inside a node of the menu.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "engine/ui/UIBuilder.h"
#include "framework/BaseUIComp.h"
#include "framework/BaseUIMenu.h"
#include "modes/PopupHooks.h"
#include "services/IAPPackages.h"

namespace eng {
class Button;
class Image;
class Text;
class SceneObject;
}  // namespace eng

namespace fighter {
class FighterPortrait;
}

namespace menus {

// The ten packs of the carousels, in order.
extern const std::array<const char*, 10> kCarouselPacks;
// The index after (forward) or before `from` in the carousel that the player may still buy:
// owned packs and the starter pack after its offer are skipped; after nine skips the next step
// is taken whatever it holds.
int32_t StepCarousel(int32_t from, bool forward);
// The listed packs that have an owned-list entry and are not owned.
int CountBuyableCarouselPacks();

class IAPPackPopup : public framework::BaseUIMenu, public modes::ISinglePackPopup {
public:
    static constexpr const char* Identifier = "Popup/IAPPackPopup";
    static constexpr const char* OldIdentifier = "Popup/IAPPackPopupOld";

    eng::Ref<eng::Text> TitleText;
    eng::Ref<eng::Image> PackBG;
    eng::Ref<eng::Image> PackImage;
    eng::Ref<eng::Button> ButtonBack, BuyButton;
    eng::Ref<eng::Text> PriceBeforeText, PriceAfterText;
    eng::Ref<eng::SceneObject> PromotionHolder;
    eng::Ref<eng::Text> PromoPercentText;
    eng::Ref<eng::Button> NextPackButton, PreviousPackButton, AdsButton;
    eng::Ref<eng::Text> AdsPriceText, CountDownText, DescriptionText;
    std::array<eng::Ref<fighter::FighterPortrait>, 3> Fighters;
    // The older look: the pack's second picture, and the advert price after the discount shown.
    bool oldLayout = false;

    static void RegisterTemplates();

    const std::string& PackName() const { return mPackName; }
    int32_t CurrentPackId() const { return mCurrentPackId; }
    void Init(const framework::UIParams& params) override;
    void Pop() override;
    void HandleSafeChoice() override;
    void UpdateUI();
    void OnNext();
    void OnPrevious();
    void OnBuy();
    void OnAds();
    // Offering one pack only (the story map's offer): the new popup hides its next and previous
    // buttons; the older look keeps them.
    void HidePackSteps() override;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void UpdateAdsCount();
    std::string mPackName;
    std::function<void()> mNoCallback;
    int32_t mCurrentPackId = 0;
    std::string mParentMenu;
    eng::Connection mRefresh = 0;
};

class DiscountPackPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/DiscountPackPopup";

    eng::Ref<eng::Text> PromoPercentText, PackNameText, PackDescriptionText, PackPriceText, PriceBeforeText, PriceAfterText;
    eng::Ref<eng::Image> PackImage;
    eng::Ref<eng::Button> BuyButton, BackButton;

    static void RegisterTemplate();
    // The whole percent of (1 - discounted / origin), rounded half to even; 0 for an origin
    // without a price or a discounted price that is not below it.
    static int32_t PercentOff(double originPrice, double discountedPrice);

    void Init(const framework::UIParams& params) override;

protected:
    void OnAwake() override;

private:
    std::string mOriginPackName, mDiscountPackName;
};

class FirstPurchasePopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/FirstPurchasePopup";

    eng::Ref<eng::Button> ButtonBack, ButtonBuy;
    eng::Ref<eng::Text> DescriptionText, BonusAmountText;
    eng::Ref<fighter::FighterPortrait> Fighter;

    static void RegisterTemplate();
    void HandleSafeChoice() override;
    void OnBuy();

protected:
    void OnAwake() override;
};

class SpecialPackPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/SpecialPackPopup";
    enum class eSpecialPackType : int32_t { RemoveAds = 0, x2Gold = 1, x2Diamond = 2 };

    eng::Ref<eng::Image> PackBG;
    eng::Ref<eng::Button> ButtonBack, ButtonBuy;
    std::array<eng::Ref<eng::SceneObject>, 3> PromoImage;
    eng::Ref<eng::Text> TitleText, PriceText, PromoPercentText, FakePromoPriceText;

    static void RegisterTemplate();
    const std::string& PackName() const { return mPackName; }
    void Init(const framework::UIParams& params) override;
    void HandleSafeChoice() override;

protected:
    void OnAwake() override;

private:
    eSpecialPackType mPackType = eSpecialPackType::RemoveAds;
    std::string mPackName;
    services::PackagePtr mPackageInfo;
};

class StoreSheetPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/StoreSheet";

    eng::Ref<eng::Text> MessageText;
    eng::Ref<eng::Button> BuyButton, CancelButton;

    static void RegisterTemplate();
    void Init(const framework::UIParams& params) override;
    void HandleSafeChoice() override;
    void Answer(bool buy);

protected:
    void OnAwake() override;
    void OnDisable() override;

private:
    std::function<void()> mBuy, mCancel;
};

class PromoPackMain : public framework::BaseUIComp {
public:
    // Nothing raises it; the banner listens while enabled.
    static eng::Signal<>& eventUpdateUIOwnerPack();

    eng::Ref<eng::Image> PackImage, ImageButtonBuy;
    eng::Ref<eng::Text> CountDownText, PromoPercentText;
    eng::Ref<eng::Button> ClickPack, NextPackButton;

    // A 600 x 320 banner inside the node.
    static PromoPackMain* Build(const eng::ui::Node& parent, const std::string& name = "PromoPackMain");

    const std::string& PackName() const { return mPackName; }
    void UpdateUI();
    void OnCheckPackOwner();
    void EventUpdateUIPromoPackMain();

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void Step();
    eng::Routine NextPack(float seconds);
    eng::Routine SetPack();
    std::string mPackName = "starterpack";
    int32_t mCurrentPackId = 0;
    double mRemainSeconds = 0;
    services::PackagePtr mPackageInfoStarter;
    eng::Connection mOwner = 0;
    eng::RoutineHandle mAuto;
};

class MainMenu_BigPromo : public framework::BaseUIComp {
public:
    std::string PackName;
    eng::Ref<eng::Button> BuyButton;
    eng::Ref<eng::Text> PackNameUIText;
    eng::Ref<eng::SceneObject> PromotionHolder;
    eng::Ref<eng::Text> PromoPercentText;

    static MainMenu_BigPromo* Build(const eng::ui::Node& parent, const std::string& packName, eng::Vec2 size = {420, 300});
    void OnBuy();

protected:
    void OnAwake() override;
};

}  // namespace menus
