#pragma once
// The application: frame rate, focus, version, data folder, links and quitting.
#include <string>
#include <vector>

namespace eng {

class App {
public:
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool VSync();
    static void SetVSync(bool on);
    static bool HasFocus();
    static bool IsPaused();
    static bool IsHeadless();
    // The version text (a build setting).
    static const std::string& Version();
    // The private data folder (saves, settings, device identifier).
    static const std::string& DataFolder();
    static void Quit();
    // Quits with this exit status (the run still ends the normal way).
    static void Quit(int exitCode);
    static int ExitCode();
    static bool QuitRequested();
    // Opens a link in the browser; headless runs only record it.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedURLs();
    // Whether the network can be reached (the engine settings' internetReachable; tests may change it).
    static bool InternetReachable();
    static void SetInternetReachable(bool on);
};

class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
};

}  // namespace eng
