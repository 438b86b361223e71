/*
 * Decodes picture bytes through SDL into a surface, converts that to four bytes per pixel and
 * copies it into a new sprite. Each failing step returns null.
 */
#include "engine/ui/ImageDecode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace eng {

std::unique_ptr<Sprite> DecodeImage(std::string_view bytes) {
    if (bytes.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return nullptr;
    // The 1 makes SDL_image close rw itself, even when loading fails.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    auto sprite = std::make_unique<Sprite>(rgba->w, rgba->h);
    std::vector<uint8_t>& pixels = sprite->Pixels();
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be wider than its pixels.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + size_t(y) * size_t(rgba->w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return sprite;
}

}  // namespace eng
