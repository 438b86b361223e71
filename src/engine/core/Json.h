#pragma once
// JSON for plain records: compact text with members in declaration order,
// reading that keeps the current (default) value of every member the text
// lacks, and insertion-ordered maps written as parallel "_keys"/"_values"
// arrays.
//
//   struct Profile { int gold = 10; std::string name; eng::JsonMap<std::string, int> packs; };
//   ENG_JSON_RECORD(Profile, gold, name, packs)   // at namespace scope, beside Profile
//
//   std::string text = eng::ToJsonText(profile);  // {"gold":10,"name":"","packs":{"_keys":[],"_values":[]}}
//   Profile loaded;
//   bool ok = eng::FromJsonText(text, loaded);   // false on malformed text, never throws
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFwd.h"

namespace eng {

// Parses text; nullopt when it is not one well-formed JSON value.
std::optional<Json> ParseJson(std::string_view text);

// Compact text. Strings that are not valid UTF-8 have their bad bytes
// replaced by U+FFFD instead of failing.
std::string DumpJson(const Json& json);

template <typename T>
Json ToJson(const T& value) {
    Json json = value;
    return json;
}

template <typename T>
std::string ToJsonText(const T& value) {
    return DumpJson(ToJson(value));
}

// Fills `out` from `json`. Members missing from `json` keep the value they
// had in `out`. Returns false (leaving `out` unchanged) when the JSON does not
// fit the type, e.g. a string where a number belongs, or a number that the
// member's type cannot hold (records refuse those instead of wrapping).
template <typename T>
bool FromJson(const Json& json, T& out) noexcept {
    try {
        T result = out;
        json.get_to(result);
        out = std::move(result);
        return true;
    } catch (...) {
        return false;
    }
}

template <typename T>
bool FromJsonText(std::string_view text, T& out) noexcept {
    std::optional<Json> json = ParseJson(text);
    return json && FromJson(*json, out);
}

// An insertion-ordered map, written as {"_keys":[...],"_values":[...]}.
// Lookups are linear: meant for the small maps that records carry.
template <typename K, typename V>
class JsonMap {
public:
    using value_type = std::pair<K, V>;
    using Entries = std::vector<value_type>;
    using iterator = typename Entries::iterator;
    using const_iterator = typename Entries::const_iterator;

    JsonMap() = default;
    JsonMap(std::initializer_list<value_type> entries) {
        for (const value_type& e : entries) Set(e.first, e.second);
    }

    // The value for `key`, appended with a default value when missing.
    V& operator[](const K& key) {
        if (V* found = Find(key)) return *found;
        mEntries.emplace_back(key, V{});
        return mEntries.back().second;
    }

    V* Find(const K& key) {
        auto it = Locate(key);
        return it == mEntries.end() ? nullptr : &it->second;
    }
    const V* Find(const K& key) const {
        auto it = std::find_if(mEntries.begin(), mEntries.end(),
                               [&](const value_type& e) { return e.first == key; });
        return it == mEntries.end() ? nullptr : &it->second;
    }
    bool Contains(const K& key) const { return Find(key) != nullptr; }
    V Get(const K& key, V fallback = V{}) const {
        const V* found = Find(key);
        return found ? *found : fallback;
    }

    // Replaces the value in place, or appends a new entry.
    void Set(const K& key, V value) { (*this)[key] = std::move(value); }
    bool Erase(const K& key) {
        auto it = Locate(key);
        if (it == mEntries.end()) return false;
        mEntries.erase(it);
        return true;
    }
    void Clear() { mEntries.clear(); }

    std::size_t Size() const { return mEntries.size(); }
    bool Empty() const { return mEntries.empty(); }
    const Entries& Items() const { return mEntries; }

    iterator begin() { return mEntries.begin(); }
    iterator end() { return mEntries.end(); }
    const_iterator begin() const { return mEntries.begin(); }
    const_iterator end() const { return mEntries.end(); }

    bool operator==(const JsonMap&) const = default;

private:
    iterator Locate(const K& key) {
        return std::find_if(mEntries.begin(), mEntries.end(),
                            [&](const value_type& e) { return e.first == key; });
    }

    Entries mEntries;
};

template <typename BasicJsonType, typename K, typename V,
          std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& json, const JsonMap<K, V>& map) {
    BasicJsonType keys = BasicJsonType::array();
    BasicJsonType values = BasicJsonType::array();
    for (const auto& [key, value] : map) {
        keys.push_back(BasicJsonType(key));
        values.push_back(BasicJsonType(value));
    }
    json = BasicJsonType::object();
    json["_keys"] = std::move(keys);
    json["_values"] = std::move(values);
}

// The map is rebuilt only when both arrays are present (a missing or null
// array gives an empty map). A key without a value gets a default value;
// values beyond the keys are ignored; a repeated key keeps its last value at
// its first position.
template <typename BasicJsonType, typename K, typename V,
          std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& json, JsonMap<K, V>& map) {
    if (!json.is_object()) {
        throw BasicJsonType::type_error::create(302, "a map must be a JSON object", &json);
    }
    JsonMap<K, V> result;
    auto keys = json.find("_keys");
    auto values = json.find("_values");
    if (keys != json.end() && values != json.end() && !keys->is_null() && !values->is_null()) {
        if (!keys->is_array() || !values->is_array()) {
            throw BasicJsonType::type_error::create(302, "map \"_keys\" and \"_values\" must be arrays", &json);
        }
        for (std::size_t i = 0; i < keys->size(); ++i) {
            K key = (*keys)[i].template get<K>();
            result.Set(key, i < values->size() ? (*values)[i].template get<V>() : V{});
        }
    }
    map = std::move(result);
}

}  // namespace eng

// std::optional members: nullopt is written as null and null reads as nullopt.
NLOHMANN_JSON_NAMESPACE_BEGIN
template <typename T>
struct adl_serializer<std::optional<T>> {
    template <typename BasicJsonType>
    static void to_json(BasicJsonType& out, const std::optional<T>& value) {
        if (value) out = *value;
        else out = nullptr;
    }
    template <typename BasicJsonType>
    static void from_json(const BasicJsonType& in, std::optional<T>& value) {
        if (in.is_null()) value.reset();
        else value = in.template get<T>();
    }
};
NLOHMANN_JSON_NAMESPACE_END

namespace eng {

// A member of a record that could not be read. Path() names it from the
// outermost record in: "Data[3].Reward._Amount".
class JsonFieldError : public std::runtime_error {
public:
    JsonFieldError(std::string path, std::string reason)
        : std::runtime_error(path + ": " + reason), mPath(std::move(path)), mReason(std::move(reason)) {}
    const std::string& Path() const { return mPath; }
    const std::string& Reason() const { return mReason; }

private:
    std::string mPath;
    std::string mReason;
};

namespace json_detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
constexpr bool kIsWhole = (std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;

template <typename T>
struct Whole {
    using type = T;
};
template <typename T>
    requires std::is_enum_v<T>
struct Whole<T> {
    using type = std::underlying_type_t<T>;
};

template <typename U>
[[noreturn]] void ThrowRange(const std::string& number) {
    throw std::out_of_range(number + " is outside " + std::to_string(std::numeric_limits<U>::lowest()) + ".." +
                            std::to_string(std::numeric_limits<U>::max()));
}

// Reads a whole number into U, refusing one it cannot hold.
template <typename U, typename BasicJsonType>
U ReadWhole(const BasicJsonType& json) {
    if (json.is_number_unsigned()) {
        const auto v = json.template get<std::uint64_t>();
        if (!std::in_range<U>(v)) ThrowRange<U>(json.dump());
        return static_cast<U>(v);
    }
    if (json.is_number_integer()) {
        const auto v = json.template get<std::int64_t>();
        if (!std::in_range<U>(v)) ThrowRange<U>(json.dump());
        return static_cast<U>(v);
    }
    // A float: its whole part, when U holds it.
    const double d = std::trunc(json.template get<double>());
    const double low = double(std::numeric_limits<U>::lowest());
    const double end = double(std::numeric_limits<U>::max()) + 1.0;  // just past the largest (2^digits)
    if (!(d >= low && d < end)) ThrowRange<U>(json.dump());
    return static_cast<U>(d);
}

// Fills `out` from `json` as the library does, except that numbers which do not
// fit the target type are refused, and errors inside arrays name the index.
template <typename BasicJsonType, typename T>
void ReadChecked(const BasicJsonType& json, T& out) {
    if constexpr (kIsWhole<T>) {
        if (json.is_number()) {
            out = static_cast<T>(ReadWhole<typename Whole<T>::type>(json));
            return;
        }
        json.get_to(out);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (json.is_number()) {
            const double d = json.template get<double>();
            if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<T>::max()))
                throw std::out_of_range(json.dump() + " is outside the range of a " +
                                        (sizeof(T) == sizeof(float) ? "float" : "double"));
            out = static_cast<T>(d);
            return;
        }
        json.get_to(out);
    } else if constexpr (IsVector<T>::value && !std::is_same_v<T, std::vector<bool>>) {
        if (!json.is_array()) {
            json.get_to(out);  // the library's type error
            return;
        }
        T result;
        result.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            typename T::value_type element{};
            try {
                ReadChecked(json[i], element);
            } catch (const JsonFieldError& e) {
                throw JsonFieldError("[" + std::to_string(i) + "]" + (e.Path().starts_with("[") ? "" : ".") + e.Path(),
                                     e.Reason());
            } catch (const std::exception& e) {
                throw JsonFieldError("[" + std::to_string(i) + "]", e.what());
            }
            result.push_back(std::move(element));
        }
        out = std::move(result);
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null()) {
            out.reset();
            return;
        }
        typename T::value_type value{};
        ReadChecked(json, value);
        out = std::move(value);
    } else {
        json.get_to(out);
    }
}

// Reads one member of a record; a fault is a JsonFieldError that names it.
template <typename BasicJsonType, typename T>
void ReadMember(const BasicJsonType& json, T& out, const char* name) {
    try {
        ReadChecked(json, out);
    } catch (const JsonFieldError& e) {
        throw JsonFieldError(std::string(name) + (e.Path().starts_with("[") ? "" : ".") + e.Path(), e.Reason());
    } catch (const std::exception& e) {
        throw JsonFieldError(name, e.what());
    }
}

}  // namespace json_detail
}  // namespace eng

// ---- record macros ----------------------------------------------------------
// Members are written in the order listed; reading fills the members present
// and leaves the others as they were. Work with eng::Json and nlohmann::json.

#define ENG_JSON_DETAIL_TO(member) engJson[#member] = engRecord.member;
#define ENG_JSON_DETAIL_FROM(member)                              \
    {                                                             \
        auto engFound = engJson.find(#member);                    \
        if (engFound != engJson.end()) ::eng::json_detail::ReadMember(*engFound, engRecord.member, #member); \
    }

#define ENG_JSON_DETAIL_FUNCTIONS(Prefix, Type, ...)                                              \
    template <typename BasicJsonType,                                                             \
              std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    Prefix void to_json(BasicJsonType& engJson, const Type& engRecord) {                          \
        engJson = BasicJsonType::object();                                                        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENG_JSON_DETAIL_TO, __VA_ARGS__))                \
    }                                                                                             \
    template <typename BasicJsonType,                                                             \
              std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    Prefix void from_json(const BasicJsonType& engJson, Type& engRecord) {                        \
        if (!engJson.is_object()) {                                                               \
            throw BasicJsonType::type_error::create(                                              \
                302, "a " #Type " record must be a JSON object", &engJson);                       \
        }                                                                                         \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENG_JSON_DETAIL_FROM, __VA_ARGS__))              \
    }

// At namespace scope, in the namespace of Type (public members).
#define ENG_JSON_RECORD(Type, ...) ENG_JSON_DETAIL_FUNCTIONS(inline, Type, __VA_ARGS__)
// Inside the class body (reaches private members).
#define ENG_JSON_RECORD_INSIDE(Type, ...) ENG_JSON_DETAIL_FUNCTIONS(friend, Type, __VA_ARGS__)
