#pragma once
// The modal system loading overlay of the screen stack: a black veil at 75 % over everything with
// a "Loading." text whose dots cycle every three seconds of real time. It belongs to no layer
// list; CanvasManager::ShowSystemLoadingPopup makes it once and shows or hides it.
#include <string>

#include "engine/core/Ref.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Text;
}

namespace framework {

class SystemLoadingPopup : public BaseUIMenu {
public:
    // "Loading." and two characters: "." from second 1 and 2 of each three-second cycle, else " ".
    static std::string WaitTextAt(double realTime);

    eng::Text* WaitText() const { return mWaitText.Get(); }

    void OnAwake() override;
    void OnFrame() override;

private:
    eng::Ref<eng::Text> mWaitText;
};

}  // namespace framework
