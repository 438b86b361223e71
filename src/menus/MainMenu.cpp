#include "menus/MainMenu.h"

#include "core/AudioManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UIBuilder.h"
#include "menus/TopBar.h"
#include "services/GameTracking.h"

namespace menus {

namespace {
struct MainMenuFlags {
    bool visited = false;
    eng::Signal<> updateDailyTask;
};
}  // namespace

bool MainMenu::HasVisitMainMenu() { return eng::Runtime::Current().Slot<MainMenuFlags>().visited; }
void MainMenu::SetHasVisitMainMenu(bool visited) { eng::Runtime::Current().Slot<MainMenuFlags>().visited = visited; }
eng::Signal<>& MainMenu::EventUpdatePoupDailyTask() { return eng::Runtime::Current().Slot<MainMenuFlags>().updateDailyTask; }

void MainMenu::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](eng::ui::Node root) {
        root.Add<MainMenu>()->_UILayer = framework::eUILayer::Menu;
        root.Img("", eng::Color::Hex(0x1d2445));
        root.Child("Title").Anchors({0, 0.5f}, {1, 0.5f}).Size({0, 160}).Pos({0, 80}).Label("KI CLASH", 120);
        TopBar::Build(root);
    });
}

void MainMenu::OnEnable() {
    if (HasVisitMainMenu()) return;
    SetHasVisitMainMenu(true);
    services::GameTracking::TrackGameSession();
    StartRoutine(CRCheckNotification());
}

eng::Routine MainMenu::CRCheckNotification() {
    co_await eng::WaitSeconds{0.1};
    if (core::GameManager::IsInstanceValid()) core::GameManager::I()->CheckNotificationReturn();
}

void MainMenu::Init(const framework::UIParams& /*initParams*/) {
    core::GameData& profile = core::GameData::I();
    core::AudioManager* audio = core::AudioManager::I();
    audio->GetVolumeSound(profile.GetSoundStatus());
    audio->GetVolumeMusic(profile.GetMusicStatus());
    audio->PlayMusic(core::MusicIndex::MAIN);
}

}  // namespace menus
