/*
 * Runs the SDL side of the game: it opens the window, feeds SDL's events to the Engine and
 * InputState, and draws text and frames. The renderer may still be under construction on a worker
 * after Open returns, so drawing goes through Renderer, which waits for it, while PollEvents only
 * looks whether it is ready. TakeRenderer is the single place where the worker's result moves into
 * mRenderer. A frame runs from BeginDraw through the drawing calls to Present, which also advances
 * the clock that ages cached text.
 */
#include "engine/platform/Window.h"

#include <algorithm>
#include <chrono>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"

namespace eng {

Window* Window::sCurrent = nullptr;

namespace {
Key MapKey(SDL_Keycode k) {
    // The three range mappings rely on Key listing its letters, digits and function keys without
    // gaps and in SDL's order: SDLK_c is 2 past SDLK_a, so it becomes Key::A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        // The Back key of a phone acts as Escape.
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftCtrl;
        case SDLK_RCTRL: return Key::RightCtrl;
        default: return Key::None;
    }
}
}  // namespace

std::string Window::FontPath(bool bold) {
    // The variable replaces only the directory; the two file names stay fixed, so another
    // directory must hold fonts under these names.
    const char* env = std::getenv("KICLASH_FONT_DIR");
    std::string dir = env ? env : "/usr/share/fonts/truetype/dejavu";
    return dir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
}

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, Color launchColor) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warn("video could not start: {}", SDL_GetError());
        return nullptr;
    }
    // Only video and events are required. A failure to start controllers, fonts or PNG support
    // does not stop the window from opening.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (TTF_WasInit() == 0 && TTF_Init() != 0) Log::Warn("fonts could not start: {}", TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
    std::unique_ptr<Window> w(new Window());
    // SDL makes a renderer off the main thread only where its windows allow it (X11, which starts
    // Xlib's threads); phones and other desktops make it here. On X11 the OpenGL renderer (the
    // default one) is made on a worker thread, in a window made for OpenGL, so that SDL never
    // re-creates the window there.
    const char* video = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // An unset or empty driver hint counts as OpenGL here. Naming another driver, or running on
    // another video system, sends Open down the path that makes the renderer on this thread.
    const bool onWorker = video && SDL_strcmp(video, "x11") == 0 && (!wanted || !*wanted || SDL_strcasecmp(wanted, "opengl") == 0);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (onWorker) w->ShowLaunchFrame(title, width, height, launchColor);
    w->mWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  onWorker ? flags | SDL_WINDOW_OPENGL : flags);
    // Without OpenGL: an ordinary window, and the renderer made here (the software one, likely).
    const bool gl = w->mWindow != nullptr && onWorker;
    if (!w->mWindow && onWorker)
        w->mWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->mWindow) {
        Log::Warn("window could not open: {}", SDL_GetError());
        w->CloseLaunchFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    // The drawable's size until the renderer reports its own.
    SDL_GetWindowSizeInPixels(w->mWindow, &w->mWidth, &w->mHeight);
    float ddpi = 0;
    // mDpi keeps its default of 96 when the display reports no usable value.
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) w->mDpi = ddpi;
    // The first controller found is the one used; the search ends there even if opening it fails.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) {
            w->mController = SDL_GameControllerOpen(i);
            break;
        }
    if (gl) {
        // Until the renderer is taken, the main thread leaves the window and the event queue alone.
        w->mRendererMade = std::async(std::launch::async, &Window::MakeRenderer, w->mWindow, true);
    } else if (!(w->mRenderer = MakeRenderer(w->mWindow, false))) {
        w->CloseLaunchFrame();
        SDL_DestroyWindow(w->mWindow);
        w->mWindow = nullptr;
        return nullptr;
    } else {
        SDL_GetRendererOutputSize(w->mRenderer, &w->mWidth, &w->mHeight);
    }
    // Current changes only once Open is about to succeed. On the worker path that is before anyone
    // knows whether a renderer started, so the caller learns it from WaitForRenderer.
    sCurrent = w.get();
    return w;
}

void Window::ShowLaunchFrame(const std::string& title, int width, int height, Color color) {
    // Loading the OpenGL driver when the game's window is made takes a tenth of a second or more
    // on a software driver, and its renderer some more. Until the game's first frame, a plain
    // window in the same place shows the colour that frame shows (the splash fades in over it),
    // drawn straight into the window by the X server, without OpenGL; the game's window then
    // opens over it. Skipped when the player asks SDL for accelerated window pixels, which would
    // load OpenGL here.
    if (const char* asked = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION); asked && SDL_strcmp(asked, "0") != 0)
        return;
    // The hint has to be in place before SDL_GetWindowSurface, which chooses how the window's
    // pixels are shown.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    mLaunch = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!mLaunch) return;
    SDL_Surface* s = SDL_GetWindowSurface(mLaunch);
    // Clamping comes first because 1.2 would scale to 306, beyond a Uint8. The added half rounds
    // to nearest: 0.5 gives 127.5, then 128.
    const auto byte = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255 + 0.5f); };
    if (!s || SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, byte(color.r), byte(color.g), byte(color.b))) != 0 ||
        SDL_UpdateWindowSurface(mLaunch) != 0) {
        // The launch frame is optional, so a failure removes it and opening goes on.
        Log::Debug("no launch frame: {}", SDL_GetError());
        CloseLaunchFrame();
        return;
    }
    // The time is set only after the pixels were handed over without error, and it stays set after
    // the launch window closes.
    mLaunchShownAt = std::chrono::steady_clock::now();
}

// Calling this again does nothing, so Present can call it after each frame. It is const, and
// mLaunch mutable, because TakeRenderer needs it from const methods.
void Window::CloseLaunchFrame() const {
    if (!mLaunch) return;
    SDL_DestroyWindow(mLaunch);
    mLaunch = nullptr;
}

SDL_Renderer* Window::MakeRenderer(SDL_Window* window, bool handOver) {
    // An accelerated renderer that can draw into textures is tried first, then the software one;
    // null means that both failed.
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        Log::Warn("renderer could not start: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // An OpenGL context is current on the thread that made it: a worker lets it go, and the
    // renderer makes it current on the drawing thread at its first use there.
    if (handOver && SDL_GL_GetCurrentContext()) SDL_GL_MakeCurrent(window, nullptr);
    // For a worker's renderer this line is left to TakeRenderer, so it is logged once, on the
    // thread that takes it.
    if (!handOver) LogRenderer(r);
    return r;
}

bool Window::TakeRenderer(bool wait) const {
    // An invalid future means that the renderer was made in Open or has already been taken. get()
    // below empties the future, so the handover runs once, and after a failure later calls return
    // false here at once.
    if (!mRendererMade.valid()) return mRenderer != nullptr;
    // A wait of zero seconds only asks for the state, which keeps PollEvents from stalling a
    // frame.
    if (!wait && mRendererMade.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    mRenderer = mRendererMade.get();
    // With no renderer Present will not reach its own call to close the launch frame, so it is
    // closed here.
    if (!mRenderer) {
        CloseLaunchFrame();
        return false;
    }
    SDL_GetRendererOutputSize(mRenderer, &mWidth, &mHeight);
    LogRenderer(mRenderer);
    return true;
}

void Window::LogRenderer(SDL_Renderer* r) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    Log::Info("window {}x{} with the \"{}\" renderer", w, h, info.name ? info.name : "?");
}

SDL_Renderer* Window::Renderer() const {
    TakeRenderer(true);
    return mRenderer;
}

Window::~Window() {
    // The worker may still be using mWindow, so its result is awaited before anything is
    // destroyed. After that the order follows dependence: textures before their renderer, the
    // renderer before its window, and fonts before TTF_Quit.
    TakeRenderer(true);
    for (auto& c : mTextCache) SDL_DestroyTexture(c.texture);
    mTextCache.clear();
    // The cache also holds null for fonts that failed to open.
    for (auto& [k, f] : mFonts)
        if (f) TTF_CloseFont(f);
    mFonts.clear();
    if (mController) SDL_GameControllerClose(mController);
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
    CloseLaunchFrame();
    if (mWindow) SDL_DestroyWindow(mWindow);
    if (sCurrent == this) sCurrent = nullptr;
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void Window::Rumble(float strength, int milliseconds) {
    if (!mController) return;
    // Both motors get the same level: 0.25 * 65535 truncates to 16383. A negative duration becomes
    // 0, since converting it to Uint32 would give a very long one.
    const auto level = Uint16(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    SDL_GameControllerRumble(mController, level, level, Uint32(std::max(0, milliseconds)));
}

// Events that arrive before the renderer is ready stay in SDL's queue for a later call. If no
// renderer could start, this returns early each time and the queue is not read here.
void Window::PollEvents(Engine& engine, InputState& input) {
    // The queue is read from the first frame that finds the renderer made (a frame or two).
    if (!TakeRenderer(false)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: engine.AppEvent(AppEventKind::Quit); break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != SDL_GetWindowID(mWindow)) break;  // the launch frame's
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        if (engine.Config().followWindowFocus) engine.AppEvent(AppEventKind::FocusLost);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (engine.Config().followWindowFocus) engine.AppEvent(AppEventKind::FocusGained);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED: engine.AppEvent(AppEventKind::Paused); break;
                    case SDL_WINDOWEVENT_RESTORED: engine.AppEvent(AppEventKind::Resumed); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The size comes from the renderer, not from the event, because on a
                        // high-density display the drawable can have more pixels than the window
                        // has units.
                        SDL_GetRendererOutputSize(mRenderer, &mWidth, &mHeight);
                        break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Key k = MapKey(e.key.keysym.sym);
                // SDL repeats SDL_KEYDOWN while a key is held, so SetKey can receive true several
                // times before the release.
                if (k != Key::None) input.SetKey(k, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID. Without this
                // test a finger would act twice, as pointer 0 and under its own id.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.PointerDown(0, {float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    // The pointer moves to the release position first, so the release happens
                    // where the button was let go.
                    input.PointerMove(0, {float(e.button.x), float(e.button.y)});
                    input.PointerUp(0);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) input.PointerMove(0, {float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_FINGERDOWN:
                // Finger positions arrive as fractions of the window: x 0.5 at width 1280 becomes
                // 640. Adding 1 keeps finger 0 apart from the mouse, which is pointer 0. Motion
                // and release must use the same id formula, or they would miss the pointer pressed
                // here.
                input.PointerDown(1 + int(e.tfinger.fingerId % 1000), {e.tfinger.x * mWidth, e.tfinger.y * mHeight});
                break;
            case SDL_FINGERMOTION:
                input.PointerMove(1 + int(e.tfinger.fingerId % 1000), {e.tfinger.x * mWidth, e.tfinger.y * mHeight});
                break;
            case SDL_FINGERUP: input.PointerUp(1 + int(e.tfinger.fingerId % 1000)); break;
            case SDL_CONTROLLERDEVICEADDED:
                // For this event, which is a device index, as SDL_GameControllerOpen expects. A
                // controller that is already open is kept.
                if (!mController) mController = SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button));
                // The prefix sets controller names apart from others: SDL's "a" arrives as
                // "pad_a". Buttons without an SDL name are dropped.
                if (name) input.SetButton(std::string("pad_") + name, down);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(e.caxis.axis));
                // Division by the largest Sint16 scales the stick to about -1..1: 32767 gives 1
                // and 16384 about 0.5.
                if (name) input.SetAxis(std::string("pad_") + name, e.caxis.value / 32767.0f);
                break;
            }
            default: break;
        }
    }
}

void Window::BeginDraw() {
    if (!Renderer()) return;
    SDL_SetRenderDrawColor(mRenderer, Uint8(mClear.r * 255), Uint8(mClear.g * 255), Uint8(mClear.b * 255), 255);
    SDL_RenderClear(mRenderer);
}

void Window::Present() {
    if (!Renderer()) return;
    SDL_RenderPresent(mRenderer);
    // The game's own frame is up: the launch frame beneath it goes.
    CloseLaunchFrame();
    // Drop text textures unused for a while.
    ++mUse;
    // Small caches are left alone. Above 256 entries those unused for 120 presented frames go: at
    // mUse 500 an entry last used at 380 is dropped and one from 381 stays. Texts in steady use
    // can therefore hold the cache above 256.
    if (mTextCache.size() > 256)
        mTextCache.remove_if([&](CachedText& c) {
            if (mUse - c.lastUse < 120) return false;
            SDL_DestroyTexture(c.texture);
            return true;
        });
}

// The pixels come from the current render target, so this belongs after drawing and before
// Present, since the back buffer's content is not defined after presenting.
bool Window::SaveScreenshot(const std::string& path) {
    if (!Renderer()) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, mWidth, mHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    // Surface and read use the same pixel format, so the rows land in the surface as IMG_SavePNG
    // will interpret them.
    bool ok = SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (ok) {
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        // An error here is not examined, because a directory that could not be made shows up as a
        // failed save.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        ok = IMG_SavePNG(s, path.c_str()) == 0;
    }
    if (!ok) Log::Error("screenshot \"{}\" failed: {}", path, SDL_GetError());
    else Log::Info("screenshot saved to {}", path);
    SDL_FreeSurface(s);
    return ok;
}

TTF_Font* Window::Font(int pixelSize, bool bold) {
    // The lowest bit holds the weight, so sizes and weights cannot collide: 16 regular is 32, 16
    // bold is 33 and 17 regular is 34.
    int key = pixelSize * 2 + (bold ? 1 : 0);
    auto it = mFonts.find(key);
    if (it != mFonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(FontPath(bold).c_str(), pixelSize);
    if (!f) Log::Error("font {} could not open: {}", FontPath(bold), TTF_GetError());
    // A failed open is stored as null too, so a missing file is tried and logged once per size and
    // weight, not on each draw.
    mFonts[key] = f;
    return f;
}

void Window::DrawText(const std::string& text, float x, float y, int pixelSize, Color color, bool bold) {
    if (text.empty() || !Renderer()) return;
    // Colour is left out of the key, so one texture serves the same text in different colours.
    std::string key = std::to_string(pixelSize) + (bold ? "b:" : ":") + text;
    CachedText* hit = nullptr;
    for (auto& c : mTextCache)
        if (c.key == key) {
            hit = &c;
            break;
        }
    if (!hit) {
        TTF_Font* f = Font(pixelSize, bold);
        if (!f) return;
        // The glyphs are rendered white because the colour modulation below multiplies: white
        // times the wanted colour gives that colour.
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(mRenderer, s);
        mTextCache.push_back({key, t, s->w, s->h, mUse});
        SDL_FreeSurface(s);
        // Elements of a std::list do not move, so this pointer stays good while the text is drawn.
        hit = &mTextCache.back();
    }
    hit->lastUse = mUse;
    SDL_SetTextureColorMod(hit->texture, Uint8(color.r * 255), Uint8(color.g * 255), Uint8(color.b * 255));
    SDL_SetTextureAlphaMod(hit->texture, Uint8(Clamp01(color.a) * 255));
    // The position is cut to whole pixels and the texture keeps its own size, so the text is not
    // rescaled.
    SDL_Rect dst{int(x), int(y), hit->w, hit->h};
    SDL_RenderCopy(mRenderer, hit->texture, nullptr, &dst);
}

void Window::DrawStats(uint64_t frame, double fps) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "frame %llu  %.0f fps", (unsigned long long)frame, fps);
    // The dark copy goes first, one pixel right and down, as a shadow behind the light one. Both
    // share one cached texture; a new frame number or rate makes another, which Present later
    // discards.
    DrawText(buf, 11, 9, 16, Color(0, 0, 0, 0.6f));
    DrawText(buf, 10, 8, 16, Color(1, 1, 1, 0.9f));
}

}  // namespace eng
