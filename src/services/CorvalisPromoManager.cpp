/*
 * Keeps the files of one promotion in a disk cache and plays its video. OnReceivePromoData stores
 * new data and starts CRDownload, which removes stale cache files, fetches the missing ones one
 * after another and finally fills in the local paths that IsDataReady and full-screen playback
 * depend on. The routines own Data; the worker thread touches just a shared Request, whose done
 * flag hands the result back and whose cancel flag asks the transfer to stop.
 */
#include "services/CorvalisPromoManager.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/video/FullscreenVideo.h"
#include "engine/video/VideoPlayer.h"
#include "framework/CanvasManager.h"
#include "framework/Utility.h"
#include "services/PromoDownload.h"
#include "services/ServiceWorker.h"
#include "services/VideoHandler.h"

namespace fs = std::filesystem;

namespace services {

namespace {

struct PromoEvents {
    eng::Signal<> dataChanged;
    eng::Signal<> dataDownloaded;
};
PromoEvents& Events() { return eng::Runtime::Current().Slot<PromoEvents>(); }

// The address is copied and `extension` points at a class constant, so entries stay valid while
// the download routine is suspended. `video` selects the path field filled in at the end of the
// run.
struct WantedFile {
    std::string url;
    const char* extension;
    bool video;
};

// The base name of an address: its last segment without the query and without anything from the
// first "." on; empty when the address names no file.
std::string BaseName(const std::string& url) {
    std::optional<std::string> file = framework::Utility::GetUrlFilename(url);
    if (!file) return {};
    // With no "." find gives npos and the whole name is kept. "clip.v2.mp4" gives "clip", while
    // ".mp4" gives an empty name and so counts as no file.
    return file->substr(0, file->find('.'));
}

bool Exists(const std::string& path) {
    std::error_code ec;
    // The error_code overload makes a failed lookup read as a missing file instead of throwing.
    return !path.empty() && fs::is_regular_file(path, ec);
}

// The cache file's name read as a number; 0 when it is not one.
uint64_t NameNumber(const fs::path& file) {
    std::string stem = file.stem().string();
    // Held in 64 bits so that a long name cannot wrap onto a 32-bit hash: "4294967297" stays that
    // number and does not become 1. The whole stem must be digits, so "123abc" gives 0.
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(stem.data(), stem.data() + stem.size(), value);
    return ec == std::errc() && end == stem.data() + stem.size() ? value : 0;
}

}  // namespace

// Shared by the routine and the worker's job, so it lives until the later of the two lets go, even
// when the routine is stopped midway.
struct CorvalisPromoManager::Request {
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    FileDownloadResult result;  // written by the worker before `done`
};

eng::Signal<>& CorvalisPromoManager::EventOnDataChanged() { return Events().dataChanged; }
eng::Signal<>& CorvalisPromoManager::EventOnDataDownloaded() { return Events().dataDownloaded; }

CorvalisPromoManager::CorvalisPromoManager() = default;

CorvalisPromoManager::~CorvalisPromoManager() {
    // Must come before the join below, which would otherwise wait for the running transfer to
    // reach its natural end.
    if (mWebRequest) mWebRequest->cancel = true;
    mWorker.reset();  // runs what was posted (cancelled) and joins
}

// Just raises the flag and does not block; joining the worker is left to the destructor.
void CorvalisPromoManager::OnDestroyed() {
    if (mWebRequest) mWebRequest->cancel = true;
}

ServiceWorker& CorvalisPromoManager::Worker() {
    if (!mWorker) mWorker = std::make_unique<ServiceWorker>("promo");
    return *mWorker;
}

std::string CorvalisPromoManager::CacheFolder() {
    return framework::Utility::GetSavePath() + kCacheFolderName + "/";
}

// The clean-up in CRDownload reads this name back as a decimal number and compares it with the
// hash, so a change of format here would make existing cache files look stale. As the whole
// address is hashed, a different query gives a different file.
std::string CorvalisPromoManager::CachePath(const std::string& url, const char* extension) {
    return CacheFolder() + std::to_string(Fnv1a32(url)) + "." + extension;
}

bool CorvalisPromoManager::IsDownloading() const { return mDownloadThread.IsRunning(); }

bool CorvalisPromoManager::IsDataReady() const {
    return Data && !Data->videoUrl.empty() && !Data->VideoFileDownloaded.empty() && !Data->imageUrl.empty() &&
           !Data->ImageFileDownloaded.empty();
}

bool CorvalisPromoManager::OnReceivePromoData(const std::string& json) {
    std::optional<PromoData> received = PromoData::FromJson(json);
    if (!received) {
        eng::Log::Warn("[CorvalisPromoManager] The promotion data is not a JSON object");
        return false;
    }
    // Checked before anything is touched, so receiving the same promotion again neither restarts a
    // running download nor retries a failed one.
    if (SamePromo(Data, received)) return false;
    Data = std::move(received);
    // Stopping the routine does not stop its transfer: mWebRequest stays set, and the new run
    // waits for it.
    if (mDownloadThread.IsRunning()) StopRoutine(mDownloadThread);
    mDownloadThread = StartRoutine(CRDownload());
    EventOnDataChanged().Emit();
    return true;
}

eng::Routine CorvalisPromoManager::CRDownload() {
    // A stopped run may have left its transfer going, and all runs write the same temporary file,
    // so this one must not delete or reuse it before the worker is done. mWebRequest is cleared
    // after the wait, not before, so that a further run replacing this one would wait as well.
    if (mWebRequest) {
        std::shared_ptr<Request> earlier = mWebRequest;
        eng::WaitUntil earlierDone{[earlier] { return earlier->done.load(); }};
        co_await earlierDone;
        mWebRequest.reset();
    }
    eng::WaitUntil safe{[this] { return IsSafeToDownload(); }};
    co_await safe;

    std::error_code ec;
    const std::string folder = CacheFolder();
    fs::create_directories(folder, ec);
    const std::string temp = folder + PromoTempFile;
    fs::remove(temp, ec);
    co_await eng::NextFrame{};

    std::vector<WantedFile> wanted;
    if (!BaseName(Data->videoUrl).empty()) wanted.push_back({Data->videoUrl, VideoFileExtension, true});
    if (!BaseName(Data->imageUrl).empty()) wanted.push_back({Data->imageUrl, ImageFileExtension, false});

    // Cache files that no wanted file names go.
    for (const char* extension : {VideoFileExtension, ImageFileExtension}) {
        // The paths are collected first, so that no directory iterator is open while files are
        // deleted or across the frame waits.
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file(ec) && entry.path().extension() == std::string(".") + extension)
                files.push_back(entry.path());
        co_await eng::NextFrame{};
        for (const fs::path& file : files) {
            // A name that is not a number gives 0 and is removed unless a wanted address hashes to
            // 0. The extension must match too, so a picture's hash does not keep an mp4 file.
            uint64_t number = NameNumber(file);
            bool keep = false;
            for (const WantedFile& w : wanted)
                keep = keep || (std::string(w.extension) == extension && Fnv1a32(w.url) == number);
            if (keep) continue;
            fs::remove(file, ec);
            co_await eng::NextFrame{};
        }
    }

    for (const WantedFile& w : wanted) {
        // Downloads wait for a local network; a desktop's network counts as one.
        eng::WaitUntil ready{[this] { return IsSafeToDownload() && eng::App::InternetReachable(); }};
        co_await ready;
        const std::string path = CachePath(w.url, w.extension);
        if (Exists(path)) continue;
        auto request = std::make_shared<Request>();
        mWebRequest = request;
        std::string url = w.url;
        // The job captures copies and no `this`, so it never touches the manager. The result is
        // stored before `done`, which lets the routine read it without a lock.
        Worker().Post([request, url, temp] {
            request->result = DownloadFile(url, temp, kMaxDownloadBytes, request->cancel);
            request->done = true;
        });
        eng::WaitUntil finished{[request] { return request->done.load(); }};
        co_await finished;
        mWebRequest.reset();
        // A failed file is not tried again in this run; after the pause the loop goes on to the
        // next one.
        if (!request->result.ok) {
            eng::Log::Warn("[CorvalisPromoManager] Download of {} failed: {}", url, request->result.error);
            co_await eng::WaitRealSeconds{ErrorWaitTime};
            continue;
        }
        if (Exists(temp)) {
            // A download gets its cache name once it is complete, so Exists(path) never takes a
            // partial transfer for a cached file.
            fs::rename(temp, path, ec);
            if (ec) eng::Log::Warn("[CorvalisPromoManager] Cannot move the download into {}: {}", path, ec.message());
            co_await eng::NextFrame{};
        }
    }

    // Each file's path is set only when its cached copy is there.
    Data->VideoFileDownloaded.clear();
    Data->ImageFileDownloaded.clear();
    // The disk is asked again instead of remembering the downloads, so copies from earlier runs
    // count and a failed rename does not.
    for (const WantedFile& w : wanted) {
        std::string path = CachePath(w.url, w.extension);
        if (!Exists(path)) continue;
        (w.video ? Data->VideoFileDownloaded : Data->ImageFileDownloaded) = path;
    }
    // Reset before the signal, so listeners see IsDownloading() as false and one that passes in
    // new data does not stop the routine that is calling it.
    mDownloadThread.Reset();
    EventOnDataDownloaded().Emit();
}

// Needs data but, unlike PlayVideoFullscreen, does not require a cached copy. Gives null without
// data, and `endCallback` is then not called.
std::unique_ptr<VideoHandler> CorvalisPromoManager::PlayVideo(eng::RawImage* videoHolder,
                                                              std::function<void()> endCallback) {
    if (!Data) {
        eng::Log::Warn("[CorvalisPromoManager] No crosspromo data");
        return nullptr;
    }
    return std::make_unique<VideoHandler>(videoHolder, *Data, std::move(endCallback), nullptr);
}

// `callback` is not called when there is no data, no cached video or no safe moment to show it, so
// a caller must not rely on it to continue in those cases.
void CorvalisPromoManager::PlayVideoFullscreen(std::function<void()> callback, float safeStateWaitTime) {
    if (!Data) {
        eng::Log::Warn("No crosspromo data");
        return;
    }
    if (Data->VideoFileDownloaded.empty()) {
        eng::Log::Warn("CrossPromoVideo is not downloaded");
        return;
    }
    mFullscreen = StartRoutine(CRPlayFullscreen(std::move(callback), safeStateWaitTime));
}

eng::Routine CorvalisPromoManager::CRPlayFullscreen(std::function<void()> callback, float safeStateWaitTime) {
    // Counts unscaled frame time, so a paused or slowed game does not stretch the wait. With 0.5
    // seconds and frames of 0.2 it gives up after the third; with 0 or less the state is checked
    // just once, below.
    while (safeStateWaitTime > 0 && !IsSafeToShow()) {
        co_await eng::NextFrame{};
        safeStateWaitTime -= eng::Time::UnscaledDelta();
    }
    if (!IsSafeToShow()) {
        eng::Log::Warn("Current state does not safe to show cross promo");
        co_return;
    }
    // From here on both branches reach the matching call that hides the popup; an early exit added
    // in between would leave it on screen.
    framework::CanvasManager::ShowSystemLoadingPopup(true);
    co_await eng::NextFrame{};
    // The cached copy plays: the remote address may be out of reach or slow by now.
    eng::Ref<eng::FullscreenVideo> video = eng::FullscreenVideo::Create(Data->VideoFileDownloaded);
    // Measured on the wall clock, so a slow machine's quick frames do not cut the wait short.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPrepareTimeLimit);
    eng::WaitUntil prepared{[video, deadline] {
        eng::VideoPlayer* p = video ? video->Player() : nullptr;
        return !p || p->IsPrepared() || p->HasFailed() || std::chrono::steady_clock::now() >= deadline;
    }};
    co_await prepared;
    // The wait also ends on failure, on a missing player or at the deadline, so the state is
    // checked again before playing.
    if (video && video->Player() && video->Player()->IsPrepared()) {
        video->Play();
        eng::WaitUntil finished{[video] { return !video || video->IsFinished(); }};
        co_await finished;
    } else {
        eng::Log::Warn("[CorvalisPromoManager] The promotion video did not prepare in time and is skipped");
    }
    if (video) video->Close();
    co_await eng::NextFrame{};
    framework::CanvasManager::ShowSystemLoadingPopup(false);
    // Also reached when the video was skipped, so the caller's flow goes on.
    if (callback) callback();
}

}  // namespace services
