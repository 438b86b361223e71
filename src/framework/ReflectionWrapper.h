#pragma once
// Type information over a closed registry: the code registers each type it wants to describe;
// nothing is looked up from outside input.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

struct FieldInfo {
    std::string name;
    std::string type;
};

struct TypeInfo {
    std::string name;
    bool isClass = true;
    bool isEnum = false;
    bool isValueType = false;
    std::string baseType;  // empty at the root
    std::vector<FieldInfo> fields;
    std::vector<std::string> members;  // fields and operations by name
};

class ReflectionWrapper {
public:
    static void Register(TypeInfo info);
    static std::optional<FieldInfo> GetField(std::string_view type, std::string_view name);
    static std::vector<FieldInfo> GetFields(std::string_view type);
    static bool IsClass(std::string_view type);
    static bool IsEnum(std::string_view type);
    static bool IsValueType(std::string_view type);
    static std::string GetBaseType(std::string_view type);
    static std::vector<std::string> GetMembers(std::string_view type);
    // Whether a value of toCompare can be assigned to current (the same type or one derived from it).
    static bool IsAssignableFrom(std::string_view current, std::string_view toCompare);

private:
    static const TypeInfo* Find(std::string_view type);
};

}  // namespace framework
