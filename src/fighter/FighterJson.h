/*
 * Specialises nlohmann's adl_serializer for the engine's two vector types and its colour, so that
 * these values, and containers holding them, convert through the library's usual calls. Code that
 * converts one has to see these specialisations first.
 */
#pragma once
// JSON forms of the math values that fighter data stores: vectors as {"x","y"[,"z"]}, colours
// as {"r","g","b","a"}. Members the text lacks keep their defaults.
#include "engine/core/Json.h"
#include "engine/core/Math.h"

NLOHMANN_JSON_NAMESPACE_BEGIN
template <>
struct adl_serializer<eng::Vec2> {
    template <typename J>
    static void to_json(J& j, const eng::Vec2& v) {
        j = J{{"x", v.x}, {"y", v.y}};
    }
    template <typename J>
    static void from_json(const J& j, eng::Vec2& v) {
        // The fallback is whatever v already holds: {"y":3} read into (1, 2) gives (1, 3). A j
        // that is not an object makes value() throw.
        v.x = j.value("x", v.x);
        v.y = j.value("y", v.y);
    }
};
template <>
struct adl_serializer<eng::Vec3> {
    template <typename J>
    static void to_json(J& j, const eng::Vec3& v) {
        j = J{{"x", v.x}, {"y", v.y}, {"z", v.z}};
    }
    template <typename J>
    static void from_json(const J& j, eng::Vec3& v) {
        v.x = j.value("x", v.x);
        v.y = j.value("y", v.y);
        v.z = j.value("z", v.z);
    }
};
template <>
struct adl_serializer<eng::Color> {
    template <typename J>
    static void to_json(J& j, const eng::Color& c) {
        j = J{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
    }
    template <typename J>
    static void from_json(const J& j, eng::Color& c) {
        c.r = j.value("r", c.r);
        c.g = j.value("g", c.g);
        c.b = j.value("b", c.b);
        c.a = j.value("a", c.a);
    }
};
NLOHMANN_JSON_NAMESPACE_END
