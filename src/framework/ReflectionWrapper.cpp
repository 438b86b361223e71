/*
 * Answers questions about types from descriptions registered beforehand in one process-wide list.
 * The queries go through Find, so an unregistered type gives false, an empty value or nullopt
 * instead of an error.
 */
#include "framework/ReflectionWrapper.h"


namespace framework {

namespace {
std::vector<TypeInfo>& Registry() {
    static std::vector<TypeInfo> types;
    return types;
}
}  // namespace

void ReflectionWrapper::Register(TypeInfo info) {
    for (auto& t : Registry())
        if (t.name == info.name) {
            t = std::move(info);
            return;
        }
    Registry().push_back(std::move(info));
}

// The pointer leads into the registry's vector and may dangle once Register makes it grow, so the
// queries use it at once and hand out copies.
const TypeInfo* ReflectionWrapper::Find(std::string_view type) {
    for (auto& t : Registry())
        if (t.name == type) return &t;
    return nullptr;
}

std::optional<FieldInfo> ReflectionWrapper::GetField(std::string_view type, std::string_view name) {
    if (auto* t = Find(type))
        for (auto& f : t->fields)
            if (f.name == name) return f;
    return std::nullopt;
}

std::vector<FieldInfo> ReflectionWrapper::GetFields(std::string_view type) {
    auto* t = Find(type);
    return t ? t->fields : std::vector<FieldInfo>{};
}

bool ReflectionWrapper::IsClass(std::string_view type) {
    auto* t = Find(type);
    return t && t->isClass;
}
bool ReflectionWrapper::IsEnum(std::string_view type) {
    auto* t = Find(type);
    return t && t->isEnum;
}
bool ReflectionWrapper::IsValueType(std::string_view type) {
    auto* t = Find(type);
    return t && t->isValueType;
}
std::string ReflectionWrapper::GetBaseType(std::string_view type) {
    auto* t = Find(type);
    return t ? t->baseType : std::string();
}
std::vector<std::string> ReflectionWrapper::GetMembers(std::string_view type) {
    auto* t = Find(type);
    return t ? t->members : std::vector<std::string>{};
}

bool ReflectionWrapper::IsAssignableFrom(std::string_view current, std::string_view toCompare) {
    // Walk up from toCompare; a bounded walk guards against a cycle in registered data.
    std::string name(toCompare);
    for (int depth = 0; depth < 64 && !name.empty(); ++depth) {
        // The name is compared before the lookup, so even an unregistered type is assignable to
        // itself. If Boss has the base Enemy, asking for Enemy from Boss misses once, moves to the
        // base and returns true.
        if (name == current) return true;
        auto* t = Find(name);
        if (!t) return false;
        name = t->baseType;
    }
    return false;
}

}  // namespace framework
