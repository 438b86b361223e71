/*
 * Formats each event on the calling thread and hands the finished line to a worker, which does all
 * the disk work. The size counter is touched only inside Write, on that worker, so it needs no
 * lock.
 */
#include "services/AnalyticsFile.h"

#include <fstream>
#include <system_error>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace services {

AnalyticsFile::AnalyticsFile(std::filesystem::path path, size_t rotateBytes)
    : mPath(std::move(path)), mRotateBytes(rotateBytes), mWorker("AnalyticsFile") {}

AnalyticsFile::~AnalyticsFile() { mWorker.WaitIdle(); }

void AnalyticsFile::Append(int64_t timeMs, const std::string& backend, const std::string& name,
                           const TrackingParams& params) {
    eng::Json line = eng::Json::object();
    line["time"] = eng::FormatIso8601Utc(timeMs);
    line["backend"] = backend;
    line["name"] = name;
    line["params"] = params.is_object() ? params : TrackingParams::object();
    mWorker.Post([this, text = eng::DumpJson(line) + "\n"] { Write(text); });
}

void AnalyticsFile::Flush() { mWorker.WaitIdle(); }

void AnalyticsFile::Write(const std::string& line) {
    std::error_code ec;
    if (!mSized) {
        std::filesystem::create_directories(mPath.parent_path(), ec);
        auto size = std::filesystem::file_size(mPath, ec);
        mSize = ec ? 0 : size_t(size);
        mSized = true;
    }
    // Rotates before a line that would pass the limit: with a limit of 100 bytes, 90 on file and a
    // line of 20, the file moves first. An empty file is exempt, so a line longer than the limit
    // is still written.
    if (mSize > 0 && mSize + line.size() > mRotateBytes) {
        std::filesystem::path old = mPath;
        old += ".1";
        std::filesystem::rename(mPath, old, ec);
        if (ec) eng::Log::Warn("[Analytics] Could not rotate {}: {}", mPath.string(), ec.message());
        mSize = 0;
    }
    std::ofstream out(mPath, std::ios::app | std::ios::binary);
    out << line;
    out.flush();
    if (!out) {
        eng::Log::Warn("[Analytics] Could not write {}", mPath.string());
        return;
    }
    mSize += line.size();
}

}  // namespace services
