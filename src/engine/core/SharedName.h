#pragma once
// An immutable text held once per process, for the names that data tables carry (template
// paths, animation names) and that the fight copies around with its records: copying one copies
// a pointer, so a record copied on every shot or blow allocates nothing. Reads as a
// `const std::string&` or a `std::string_view` wherever one is asked for; assigning a text looks it up in the table and
// adds it only when it is new.
//
//   eng::SharedName fx = "Effects/HitSpark";  // kept in the table
//   effects.Spawn(fx);                        // passes as const std::string&
//   eng::SharedName copy = fx;                // no allocation
#include <string>
#include <string_view>

#include <fmt/core.h>
#include <nlohmann/json_fwd.hpp>

namespace eng {

class SharedName {
public:
    SharedName() = default;
    SharedName(std::string_view text) : mText(&Keep(text)) {}
    SharedName(const std::string& text) : SharedName(std::string_view(text)) {}
    SharedName(const char* text) : SharedName(std::string_view(text)) {}

    const std::string& str() const { return *mText; }
    operator const std::string&() const { return *mText; }
    operator std::string_view() const { return *mText; }
    const char* c_str() const { return mText->c_str(); }
    bool empty() const { return mText->empty(); }
    size_t size() const { return mText->size(); }

    // One text is one entry, so equal names share their pointer.
    friend bool operator==(const SharedName& a, const SharedName& b) { return a.mText == b.mText; }
    friend bool operator==(const SharedName& a, std::string_view b) { return *a.mText == b; }
    friend bool operator==(const SharedName& a, const std::string& b) { return *a.mText == b; }
    friend bool operator==(const SharedName& a, const char* b) { return *a.mText == b; }

private:
    // The table's entry for `text` (thread-safe; entries live as long as the process).
    static const std::string& Keep(std::string_view text);
    static inline const std::string kEmpty{};  // constant-initialised: safe in static records

    const std::string* mText = &kEmpty;
};

// Written and read as a JSON string (both JSON flavours: records read from either).
void to_json(nlohmann::json& json, const SharedName& name);
void to_json(nlohmann::ordered_json& json, const SharedName& name);
void from_json(const nlohmann::json& json, SharedName& name);
void from_json(const nlohmann::ordered_json& json, SharedName& name);

}  // namespace eng

template <>
struct fmt::formatter<eng::SharedName> : fmt::formatter<std::string_view> {
    template <typename Context>
    auto format(const eng::SharedName& name, Context& ctx) const {
        return fmt::formatter<std::string_view>::format(std::string_view(name.str()), ctx);
    }
};
