/*
 * Keeps pixel functions and turns them into SDL textures on demand. Both Get overloads find an
 * Entry in the store and hand it to Realise, which runs the function for each pixel, uploads the
 * result and caches it for later calls. The store sits in a slot of the current Runtime, so
 * without a runtime lookups give null and registrations are dropped.
 */
#include "engine/render/Textures.h"

#include <SDL.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"

namespace eng {

namespace {

struct Entry {
    int width = 0, height = 0;
    Textures::PixelFunction pixels;
    SDL_Texture* texture = nullptr;
    SDL_Renderer* owner = nullptr;
};

// Together with std::equal_to<>, is_transparent lets find take a string_view without building a
// std::string for each lookup.
struct NameHashing {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Lives in the runtime; destroyed (with its textures) before the window.
struct TextureStore {
    std::unordered_map<std::string, Entry, NameHashing, std::equal_to<>> named;
    Entry builtin[size_t(GeneratedTexture::Count)];
    ~TextureStore() {
        for (auto& [k, e] : named)
            if (e.texture) SDL_DestroyTexture(e.texture);
        for (auto& e : builtin)
            if (e.texture) SDL_DestroyTexture(e.texture);
    }
};

// Smoothstep: 0 up to e0, 1 from e1 on, with an eased curve between. Smooth(0.8, 1, 0.9) has t =
// 0.5 and gives 0.5. The two edges must differ, since their distance is the divisor.
float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

SDL_Texture* Realise(Entry& e) {
    Window* w = Window::Current();
    SDL_Renderer* r = w ? w->Renderer() : nullptr;
    if (!r) return nullptr;
    // An SDL texture belongs to the renderer that created it, so the cached one counts only while
    // the window still has that renderer.
    if (e.texture && e.owner == r) return e.texture;
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    std::vector<uint32_t> px(size_t(e.width) * size_t(e.height));
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) {
            // Samples at pixel centres: in a row of 4 the first u is 0.125, not 0.
            Color c = e.pixels((float(x) + 0.5f) / float(e.width), (float(y) + 0.5f) / float(e.height));
            auto ch = [](float v) { return uint32_t(std::lround(Clamp01(v) * 255.0f)); };
            // Packed as alpha, red, green, blue from the high byte down, to match ARGB8888. White
            // at alpha 0.5 becomes 0x80FFFFFF.
            px[size_t(y) * size_t(e.width) + size_t(x)] = (ch(c.a) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
        }
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, e.width, e.height);
    // The entry stays without a texture here, so the next Get tries again.
    if (!t) return nullptr;
    // The last argument is the length of a row in bytes, at four bytes per pixel.
    SDL_UpdateTexture(t, nullptr, px.data(), e.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    e.texture = t;
    e.owner = r;
    return t;
}

TextureStore* Store() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? &rt->Slot<TextureStore>() : nullptr;
}

}  // namespace

// Measures from the centre: r is 0 there, 1 at the middle of each edge and about 1.41 in the
// corners. The colour is white throughout and only alpha carries the shape, so a tint sets the
// final colour. Shapes that fade by r reach zero at r = 1, which keeps the quad's border from
// showing.
Color Textures::BuiltinPixel(GeneratedTexture kind, float u, float v) {
    float dx = u * 2 - 1, dy = v * 2 - 1;
    float r = std::sqrt(dx * dx + dy * dy);
    switch (kind) {
        case GeneratedTexture::SoftCircle: return {1, 1, 1, 1 - Smooth(0.86f, 1.0f, r)};
        case GeneratedTexture::Glow: {
            float a = std::exp(-r * r * 5.0f) * (1 - Smooth(0.8f, 1.0f, r));
            return {1, 1, 1, a};
        }
        case GeneratedTexture::Ring: {
            // A bell curve peaking at r = 0.75; at r = 0.87, one width further out, alpha is down
            // to about 0.37.
            float a = std::exp(-std::pow((r - 0.75f) / 0.12f, 2.0f)) * (1 - Smooth(0.92f, 1.0f, r));
            return {1, 1, 1, a};
        }
        case GeneratedTexture::Spark: {
            float a = std::exp(-dy * dy * 18.0f) * (1 - Smooth(0.3f, 1.0f, std::fabs(dx)));
            return {1, 1, 1, a};
        }
        case GeneratedTexture::Gradient: return {1, 1, 1, 1 - v};
        case GeneratedTexture::White:
        case GeneratedTexture::Count: break;
    }
    return Color::White();
}

SDL_Texture* Textures::Get(GeneratedTexture kind) {
    TextureStore* s = Store();
    if (!s || kind == GeneratedTexture::Count || !Window::Current()) return nullptr;
    Entry& e = s->builtin[size_t(kind)];
    // An empty pixel function marks a built-in that has not been set up yet.
    if (!e.pixels) {
        e.width = e.height = kind == GeneratedTexture::White ? 4 : 128;
        e.pixels = [kind](float u, float v) { return BuiltinPixel(kind, u, v); };
    }
    return Realise(e);
}

SDL_Texture* Textures::Get(std::string_view name) {
    TextureStore* s = Store();
    if (!s || !Window::Current()) return nullptr;
    auto it = s->named.find(name);
    return it == s->named.end() ? nullptr : Realise(it->second);
}

void Textures::Register(std::string name, int width, int height, PixelFunction pixels) {
    TextureStore* s = Store();
    // A rejected call leaves an existing texture of that name as it was.
    if (!s || width <= 0 || height <= 0 || !pixels) return;
    Entry& e = s->named[std::move(name)];
    // Pointers that Get returned earlier for this name end here and must be fetched again.
    if (e.texture) SDL_DestroyTexture(e.texture);
    e = Entry{};
    e.width = width;
    e.height = height;
    e.pixels = std::move(pixels);
}

// True from registration on, even before the texture itself has been created.
bool Textures::Has(std::string_view name) {
    TextureStore* s = Store();
    return s && s->named.find(name) != s->named.end();
}

}  // namespace eng
