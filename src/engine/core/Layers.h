#pragma once
// The named layer table (0..31). Built in: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI". The game registers its own ("MAP", "WALL", "PLAYER", "NPC") from 8 upward.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

class Layers {
public:
    // -1 when the name is unknown.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Gives the name the next free layer from 8 upward (or its existing layer); -1 when full.
    static int Register(std::string_view name);
    // Bit mask of the named layers; unknown names add nothing.
    static int Mask(std::initializer_list<std::string_view> names);
    static int Bit(int layer) { return (layer >= 0 && layer < 32) ? (1 << layer) : 0; }
    static constexpr int Everything = ~0;
};

class LayerTable {
public:
    LayerTable();
    std::array<std::string, 32> names;
};

}  // namespace eng
