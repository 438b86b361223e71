#pragma once
// The layers of the screen stack, in drawing order: a higher layer draws above a lower one.
#include <array>
#include <cstdint>
#include <string_view>

namespace framework {

enum class eUILayer : int32_t {
    Background = 0,  // behind every menu
    Menu = 1,        // full screens; opening one closes every open popup
    Popup = 2,       // popups
    AlwaysOnTop = 3, // above the popups
};

inline constexpr int kUILayerCount = 4;

inline constexpr std::array<std::string_view, kUILayerCount> kUILayerNames = {"Background", "Menu", "Popup",
                                                                              "AlwaysOnTop"};

// "Background", "Menu", "Popup", "AlwaysOnTop"; empty for a value outside the enumeration.
constexpr std::string_view UILayerName(eUILayer layer) {
    int i = static_cast<int>(layer);
    return (i >= 0 && i < kUILayerCount) ? kUILayerNames[size_t(i)] : std::string_view();
}

}  // namespace framework
