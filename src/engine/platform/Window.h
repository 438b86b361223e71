#pragma once
// The desktop window on SDL2: an SDL renderer, events mapped to app events and raw input,
// text through SDL_ttf with DejaVu Sans, screenshots as PNG.
//
// On X11 the renderer (an OpenGL context, slow to make on a software driver) is made on a worker
// thread while the game starts on the main thread; everything that draws waits for it, and events
// are read from the first frame that finds it made. Meanwhile a launch frame (a plain window in the
// colour of the first frame, drawn without OpenGL) is on screen. Elsewhere the renderer is made
// when the window opens.
#include <chrono>
#include <future>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;
typedef struct _SDL_GameController SDL_GameController;

namespace eng {

class Engine;

class Window {
public:
    // Null when no display can be opened. A launch frame (X11) shows launchColor.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, Color launchColor);
    static Window* Current() { return sCurrent; }
    ~Window();

    // Waits for the renderer when it is still being made; null when none could start.
    SDL_Renderer* Renderer() const;
    // Waits for the renderer; false when none could start (the engine then runs headless).
    bool WaitForRenderer() const { return Renderer() != nullptr; }
    SDL_Window* Handle() const { return mWindow; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    float Dpi() const { return mDpi; }

    void PollEvents(Engine& engine, InputState& input);
    void BeginDraw();
    void Present();
    bool SaveScreenshot(const std::string& path);
    void DrawStats(uint64_t frame, double fps);

    // A font of the given pixel size (regular or bold), cached; null when the font file is missing.
    TTF_Font* Font(int pixelSize, bool bold = false);
    // Draws one line of text with its top-left corner at (x, y), in window pixels.
    void DrawText(const std::string& text, float x, float y, int pixelSize, Color color, bool bold = false);
    // A short rumble of the open game controller (strength 0..1); nothing without one.
    void Rumble(float strength, int milliseconds);
    // When a frame was first on screen: the launch frame's time, shown while the renderer is made
    // (X11), or none before the game's own first frame.
    std::optional<std::chrono::steady_clock::time_point> LaunchFrameShownAt() const { return mLaunchShownAt; }
    bool ShowsLaunchFrame() const { return mLaunch != nullptr; }
    // The clear colour of the next frames.
    void SetClearColor(Color c) { mClear = c; }

    static std::string FontPath(bool bold);

private:
    Window() = default;
    // Makes the renderer; made on a worker (handOver), it is left for the thread that draws.
    static SDL_Renderer* MakeRenderer(SDL_Window* window, bool handOver);
    static void LogRenderer(SDL_Renderer* r);
    // A plain window showing the given colour until the game's first frame (see Open).
    void ShowLaunchFrame(const std::string& title, int width, int height, Color color);
    void CloseLaunchFrame() const;
    // Takes the renderer once it is made; with wait false only when it already is.
    bool TakeRenderer(bool wait) const;
    static Window* sCurrent;
    SDL_Window* mWindow = nullptr;
    mutable SDL_Window* mLaunch = nullptr;
    std::optional<std::chrono::steady_clock::time_point> mLaunchShownAt;
    mutable std::future<SDL_Renderer*> mRendererMade;
    mutable SDL_Renderer* mRenderer = nullptr;
    SDL_GameController* mController = nullptr;
    mutable int mWidth = 0, mHeight = 0;
    float mDpi = 96;
    Color mClear{0.05f, 0.06f, 0.1f, 1};
    std::unordered_map<int, TTF_Font*> mFonts;
    struct CachedText {
        std::string key;
        SDL_Texture* texture;
        int w, h;
        uint64_t lastUse;
    };
    std::list<CachedText> mTextCache;
    uint64_t mUse = 0;
};

}  // namespace eng
