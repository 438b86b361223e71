#pragma once
// Calls every registered class-wide operation of a given name in a namespace. The operations
// come from a closed registry that the code fills explicitly (Register); nothing is found from
// outside input. An operation matches when its parameter types are exactly the run-time types
// of the arguments, in order.
//
//   ReflectionHelper::Register("game.cheats", "Wallet", "AddGold", &Wallet::AddGold);
//   auto results = ReflectionHelper::InvokeNamespaceClassStaticMethod(
//       "game.cheats", "AddGold", false, {std::any(100)});
#include <any>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace framework {

struct InvokeNamespaceClassStaticMethodResult {
    std::string Namespace;
    std::string Class;
    std::string Method;
    std::any Return;  // empty for an operation without result
    bool Void = false;
    std::exception_ptr Exception;  // what the call raised, when it was not passed on
};

struct ReflectionMethod {
    std::string name;
    std::vector<std::type_index> parameterTypes;
    bool returnsVoid = false;
    std::function<std::any(const std::vector<std::any>&)> invoke;
};

class ReflectionHelper {
public:
    ReflectionHelper() = delete;

    // Adds an operation to a class of a namespace; classes keep the order of their first
    // registration.
    static void RegisterMethod(const std::string& namespaceName, const std::string& className, ReflectionMethod method);

    template <class R, class... A>
    static void Register(const std::string& namespaceName, const std::string& className, const std::string& methodName,
                         R (*fn)(A...)) {
        ReflectionMethod m;
        m.name = methodName;
        m.parameterTypes = {std::type_index(typeid(std::decay_t<A>))...};
        m.returnsVoid = std::is_void_v<R>;
        m.invoke = [fn](const std::vector<std::any>& args) {
            return Call(fn, args, std::index_sequence_for<A...>{});
        };
        RegisterMethod(namespaceName, className, std::move(m));
    }

    // For every registered class of the namespace, in registration order, that has an operation
    // named methodName taking the arguments' types: calls it and records the outcome. A failure
    // propagates at once with throwExceptions, and is kept in the record otherwise. Empty when
    // nothing matches.
    static std::vector<InvokeNamespaceClassStaticMethodResult> InvokeNamespaceClassStaticMethod(
        const std::string& namespaceName, const std::string& methodName, bool throwExceptions,
        const std::vector<std::any>& parameters);

private:
    template <class R, class... A, size_t... I>
    static std::any Call(R (*fn)(A...), const std::vector<std::any>& args, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            fn(std::any_cast<const std::decay_t<A>&>(args[I])...);
            return {};
        } else {
            return std::any(fn(std::any_cast<const std::decay_t<A>&>(args[I])...));
        }
    }
};

}  // namespace framework
