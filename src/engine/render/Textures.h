#pragma once
// Textures made by code at start-up (there are no image files): soft circles, glows, rings,
// sparks and gradients, plus any texture the game registers as a pixel function. Textures are
// created on the window's renderer on first use; headless there is no renderer and Get gives
// null (the geometry is still built).
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

enum class GeneratedTexture {
    SoftCircle,  // a filled disc with a soft rim
    Glow,        // bright centre fading smoothly to nothing
    Ring,        // a soft ring
    Spark,       // a streak along x, bright in the middle
    Gradient,    // opaque at the top fading to clear at the bottom
    White,       // plain white
    Count
};

class Textures {
public:
    // Colour (straight alpha) at texture coordinates u, v in [0, 1], v down.
    using PixelFunction = std::function<Color(float u, float v)>;

    // The texture of the current engine's window; null headless.
    static SDL_Texture* Get(GeneratedTexture kind);
    static SDL_Texture* Get(std::string_view name);
    // Registers a texture made from a pixel function (replaces one of the same name).
    static void Register(std::string name, int width, int height, PixelFunction pixels);
    static bool Has(std::string_view name);

    // The built-in pixel functions, exposed for tests.
    static Color BuiltinPixel(GeneratedTexture kind, float u, float v);
};

}  // namespace eng
