#pragma once
// The look settings of one renderer: named colours ("_Color" tints, "_EmisColor" is the
// emissive colour that effects set) and the offset and scale of its texture coordinates.
// Every renderer owns its own material, so changing one never changes another.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Material {
public:
    void SetColor(std::string_view name, Color c) {
        for (auto& [n, v] : mColors)
            if (n == name) {
                v = c;
                return;
            }
        mColors.emplace_back(std::string(name), c);
    }
    Color GetColor(std::string_view name, Color fallback = Color::White()) const {
        for (auto& [n, v] : mColors)
            if (n == name) return v;
        return fallback;
    }
    bool HasColor(std::string_view name) const {
        for (auto& [n, v] : mColors)
            if (n == name) return true;
        return false;
    }
    // What the renderers multiply into their colours: "_Color" x "_EmisColor" (white when unset).
    Color Tint() const {
        if (mColors.empty()) return Color::White();
        return GetColor("_Color") * GetColor("_EmisColor");
    }

    Vec2 textureOffset{0, 0};
    Vec2 textureScale{1, 1};

private:
    std::vector<std::pair<std::string, Color>> mColors;
};

}  // namespace eng
