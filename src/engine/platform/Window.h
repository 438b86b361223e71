#pragma once
// The desktop window on SDL2: an SDL renderer, events mapped to app events and raw input,
// text through SDL_ttf with DejaVu Sans, screenshots as PNG.
//
// On X11 the renderer (an OpenGL context, slow to make on a software driver) is made on a worker
// thread while the game starts on the main thread; everything that draws waits for it, and events
// are read from the first frame that finds it made. Elsewhere it is made when the window opens.
#include <future>
#include <list>
#include <memory>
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
    // Null when no display can be opened.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height);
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
    // The clear colour of the next frames.
    void SetClearColor(Color c) { mClear = c; }

    static std::string FontPath(bool bold);

private:
    Window() = default;
    // Makes the renderer; made on a worker (handOver), it is left for the thread that draws.
    static SDL_Renderer* MakeRenderer(SDL_Window* window, bool handOver);
    static void LogRenderer(SDL_Renderer* r);
    // Takes the renderer once it is made; with wait false only when it already is.
    bool TakeRenderer(bool wait) const;
    static Window* sCurrent;
    SDL_Window* mWindow = nullptr;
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
