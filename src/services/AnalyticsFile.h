#pragma once
// The game's own analytics record: every event as one JSON line {"time", "backend", "name",
// "params"} appended to a file in the data folder (analytics.jsonl). Lines are written on a
// worker thread, so sending an event never waits for the disk; at 1 MB the file is moved to
// analytics.jsonl.1 (replacing the older one) and a new file starts.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "services/IAnalytic.h"
#include "services/ServiceWorker.h"

namespace services {

class AnalyticsFile {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    static constexpr size_t kRotateBytes = 1024 * 1024;

    explicit AnalyticsFile(std::filesystem::path path, size_t rotateBytes = kRotateBytes);
    // Writes what is still queued.
    ~AnalyticsFile();

    // Any thread; `timeMs` is UTC milliseconds since 1970.
    void Append(int64_t timeMs, const std::string& backend, const std::string& name, const TrackingParams& params);
    // Blocks until every line appended so far is on disk.
    void Flush();
    const std::filesystem::path& Path() const { return mPath; }

private:
    void Write(const std::string& line);

    std::filesystem::path mPath;
    size_t mRotateBytes;
    size_t mSize = 0;       // worker thread only
    bool mSized = false;    // worker thread only
    ServiceWorker mWorker;  // last: joined first
};

}  // namespace services
