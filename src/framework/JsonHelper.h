#pragma once
// Top-level JSON arrays and lists for the record serializer, which reads and writes objects
// only: the text is wrapped as one member of an object ("array", "list" or "Items").
// Malformed text or elements that do not fit T give an empty result and a logged warning.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace framework {

class JsonHelper {
public:
    JsonHelper() = delete;

    template <class T>
    static std::vector<T> getJsonArray(std::string_view json) {
        return ReadMember<T>("{ \"array\": " + std::string(json) + "}", "array");
    }
    template <class T>
    static std::vector<T> getJsonList(std::string_view json) {
        return ReadMember<T>("{ \"list\": " + std::string(json) + "}", "list");
    }
    // Reads {"Items":[...]}.
    template <class T>
    static std::vector<T> FromJson(std::string_view json) {
        return ReadMember<T>(json, "Items");
    }
    // Writes {"Items":[...]}, compact or indented.
    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        eng::Json wrapper = eng::Json::object();
        wrapper["Items"] = eng::ToJson(array);
        return prettyPrint ? wrapper.dump(4) : eng::DumpJson(wrapper);
    }

private:
    template <class T>
    static std::vector<T> ReadMember(std::string_view text, const char* member) {
        std::vector<T> out;
        std::optional<eng::Json> json = eng::ParseJson(text);
        if (!json || !json->is_object()) {
            eng::Log::Warn("[JsonHelper] Text is not a JSON object with member \"{}\"", member);
            return {};
        }
        auto found = json->find(member);
        if (found == json->end() || found->is_null()) return {};
        if (!eng::FromJson(*found, out)) {
            eng::Log::Warn("[JsonHelper] Member \"{}\" does not hold a list of the expected records", member);
            return {};
        }
        return out;
    }
};

}  // namespace framework
