#pragma once
// The cache behind the authored move files (ultimates, controllers): one parsed record per
// template path, read from "<path>.json" on first use and kept with the faults that refused it;
// a path can also be given its text directly (tests, tools). Safe to use from several threads.
#include <fmt/format.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace eng {
class SceneObject;
}

namespace skills {

template <class T>
class AuthoredFiles {
public:
    using Parser = std::function<std::shared_ptr<const T>(const std::string& file, std::string_view text,
                                                          std::vector<std::string>& errors)>;
    explicit AuthoredFiles(Parser parse) : mParse(std::move(parse)) {}

    // The record of a path, loaded on first use; null when its file is missing or was refused
    // (the faults then added to `errors`).
    std::shared_ptr<const T> Find(std::string_view path, std::vector<std::string>* errors) {
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mStored.find(path);
        if (it == mStored.end()) {
            Entry e;
            const std::string file = std::string(path) + ".json";
            std::optional<std::string> text = eng::Assets::ReadFile(file);
            if (!text) e.errors.push_back(fmt::format("{}: missing", file));
            else e.record = mParse(file, *text, e.errors);
            it = mStored.emplace(std::string(path), std::move(e)).first;
        }
        if (errors) errors->insert(errors->end(), it->second.errors.begin(), it->second.errors.end());
        return it->second.record;
    }
    // Replaces what a path holds with a record parsed from text; returns the faults.
    std::vector<std::string> Add(const std::string& path, std::string_view text) {
        Entry e;
        e.record = mParse(path + ".json", text, e.errors);
        std::vector<std::string> errors = e.errors;
        std::lock_guard<std::mutex> lock(mMutex);
        mStored[path] = std::move(e);
        return errors;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mMutex);
        mStored.clear();
    }
    // Registers the engine's loader of the templates below `prefix`: each builds its object from
    // the record; a refused record logs its faults (naming `what`) and loads nothing.
    void RegisterLoader(std::string_view prefix, std::string what,
                        std::function<void(eng::SceneObject&, const T&)> build) {
        eng::Assets::RegisterLoader(std::string(prefix), [this, what, build](std::string_view path)
                                                             -> std::unique_ptr<eng::Asset> {
            std::vector<std::string> errors;
            std::shared_ptr<const T> data = Find(path, &errors);
            if (!data) {
                for (const std::string& e : errors) eng::Log::Error("{} {}", what, e);
                return nullptr;
            }
            return std::make_unique<eng::Template>(std::string(path),
                                                   [data, build](eng::SceneObject& root) { build(root, *data); });
        });
    }

private:
    struct Entry {
        std::shared_ptr<const T> record;
        std::vector<std::string> errors;
    };
    Parser mParse;
    std::mutex mMutex;
    std::map<std::string, Entry, std::less<>> mStored;
};

}  // namespace skills
