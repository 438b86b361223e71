/*
 * Interns texts in one process-wide set, so that equal names share an address and compare by
 * pointer. Keep is the way in for each non-empty text, including names read from JSON.
 */
#include "engine/core/SharedName.h"

#include <mutex>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace eng {

namespace {
// is_transparent here and on the equality lets find take a string_view without building a
// std::string.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct Table {
    std::mutex lock;
    // Nodes never move, so an entry's address is the name's identity for the whole run.
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts;
};
Table& Names() {
    static Table* table = new Table();  // never destroyed: names outlive every static record
    return *table;
}
}  // namespace

const std::string& SharedName::Keep(std::string_view text) {
    // Returns the same object a default-constructed name points to, so both kinds of empty name
    // compare equal.
    if (text.empty()) return kEmpty;
    Table& t = Names();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.texts.find(text);
    if (it == t.texts.end()) it = t.texts.emplace(text).first;
    // Usable after the lock is released, since entries are never erased.
    return *it;
}

namespace {
template <class J>
void Write(J& json, const SharedName& name) {
    json = name.str();
}
template <class J>
void Read(const J& json, SharedName& name) {
    // Borrows the JSON's own string without a copy; nlohmann throws a type error if the value
    // isn't a string.
    name = SharedName(json.template get_ref<const typename J::string_t&>());
}
}  // namespace

void to_json(nlohmann::json& json, const SharedName& name) { Write(json, name); }
void to_json(nlohmann::ordered_json& json, const SharedName& name) { Write(json, name); }
void from_json(const nlohmann::json& json, SharedName& name) { Read(json, name); }
void from_json(const nlohmann::ordered_json& json, SharedName& name) { Read(json, name); }

}  // namespace eng
