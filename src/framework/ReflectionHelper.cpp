/*
 * Keeps a process-wide list of classes with their callable operations and runs those that match a
 * namespace, a name and a set of arguments. RegisterMethod fills the list, and
 * InvokeNamespaceClassStaticMethod derives the wanted signature from the arguments and gathers one
 * result per matching class. An operation has to be registered before the call that should reach
 * it.
 */
#include "framework/ReflectionHelper.h"

namespace framework {

namespace {
struct ClassEntry {
    std::string ns;
    std::string name;
    std::vector<ReflectionMethod> methods;
};

std::vector<ClassEntry>& Registry() {
    static std::vector<ClassEntry> classes;
    return classes;
}
}  // namespace

void ReflectionHelper::RegisterMethod(const std::string& namespaceName, const std::string& className,
                                      ReflectionMethod method) {
    auto& classes = Registry();
    for (ClassEntry& c : classes)
        if (c.ns == namespaceName && c.name == className) {
            // The same name and parameter types replace the earlier registration.
            for (ReflectionMethod& m : c.methods)
                if (m.name == method.name && m.parameterTypes == method.parameterTypes) {
                    m = std::move(method);
                    return;
                }
            c.methods.push_back(std::move(method));
            return;
        }
    classes.push_back({namespaceName, className, {std::move(method)}});
}

std::vector<InvokeNamespaceClassStaticMethodResult> ReflectionHelper::InvokeNamespaceClassStaticMethod(
    const std::string& namespaceName, const std::string& methodName, bool throwExceptions,
    const std::vector<std::any>& parameters) {
    std::vector<std::type_index> types;
    types.reserve(parameters.size());
    // The type held in each std::any is compared exactly, without conversion: std::any(100) holds
    // an int, so an operation taking a long does not match.
    for (const std::any& p : parameters) types.emplace_back(p.type());

    // A copy: an operation may register others while the scan runs.
    const std::vector<ClassEntry> classes = Registry();
    std::vector<InvokeNamespaceClassStaticMethodResult> results;
    for (const ClassEntry& c : classes) {
        if (c.ns != namespaceName) continue;
        for (const ReflectionMethod& m : c.methods) {
            if (m.name != methodName || m.parameterTypes != types) continue;
            InvokeNamespaceClassStaticMethodResult r;
            r.Namespace = c.ns;
            r.Class = c.name;
            r.Method = m.name;
            try {
                std::any value = m.invoke(parameters);
                if (m.returnsVoid)
                    r.Void = true;
                else
                    r.Return = std::move(value);
            } catch (...) {
                // Passing the exception on drops the results gathered so far; otherwise it is
                // stored and the scan goes on with the next class.
                if (throwExceptions) throw;
                r.Exception = std::current_exception();
            }
            results.push_back(std::move(r));
            // RegisterMethod keeps name and parameter types unique within a class, so no later
            // method could match.
            break;
        }
    }
    return results;
}

}  // namespace framework
