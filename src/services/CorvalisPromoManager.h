#pragma once
// The cross promotion: it takes a promotion's description (a video, a picture and a link to
// another application) as JSON, downloads the video and the picture into the promotion cache of
// the data folder while the device is on a local network, and plays the video into an interface
// picture (VideoHandler) or full screen. Nothing in the game feeds it yet, so it stays idle until
// a host screen calls it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "framework/SingletonMono.h"
#include "services/PromoData.h"

namespace eng {
class RawImage;
}

namespace services {

class ServiceWorker;
class VideoHandler;

class CorvalisPromoManager : public framework::SingletonMono<CorvalisPromoManager> {
public:
    static constexpr const char* PromoTempFile = "promodownload.temp";
    static constexpr const char* VideoFileExtension = "mp4";
    static constexpr const char* ImageFileExtension = "api";
    // The cache's folder inside the data folder.
    static constexpr const char* kCacheFolderName = "PromoCache";
    // A download larger than this is refused.
    static constexpr size_t kMaxDownloadBytes = 20 * 1024 * 1024;
    // Real seconds a video may take to prepare before it is skipped.
    static constexpr double kPrepareTimeLimit = 5;

    // Raised when new promotion data is accepted, and when a download run ends.
    static eng::Signal<>& EventOnDataChanged();
    static eng::Signal<>& EventOnDataDownloaded();

    std::optional<PromoData> Data;
    // Seconds to wait after a failed download before the next file.
    float ErrorWaitTime = 3;

    CorvalisPromoManager();
    ~CorvalisPromoManager() override;

    // A download run is going on.
    virtual bool IsDownloading() const;
    // Hooks for a host that must hold downloads or showing back; both true here.
    virtual bool IsSafeToDownload() { return true; }
    virtual bool IsSafeToShow() { return true; }
    // There is data and both its files have an address and a cached copy.
    virtual bool IsDataReady() const;
    // Takes a promotion's JSON. The same promotion as now changes nothing (false); a new one
    // replaces the data, stops the running download run, starts a new one, raises
    // EventOnDataChanged and gives true. Text that is not a JSON object is logged and refused.
    virtual bool OnReceivePromoData(const std::string& json);

    // A player of the promotion's video on `videoHolder`; `endCallback` runs at the end of the
    // video (of every pass when it loops), or once when the video is skipped.
    std::unique_ptr<VideoHandler> PlayVideo(eng::RawImage* videoHolder, std::function<void()> endCallback);
    // Plays the cached video full screen under the system loading screen; `callback` runs when
    // it is over. Waits up to `safeStateWaitTime` seconds for IsSafeToShow.
    void PlayVideoFullscreen(std::function<void()> callback, float safeStateWaitTime);
    bool IsPlayingFullscreen() const { return mFullscreen.IsRunning(); }

    // The cache folder (with a trailing "/") and the cache file of an address: the decimal
    // 32-bit FNV-1a hash of the whole address, then "." and the extension.
    static std::string CacheFolder();
    static std::string CachePath(const std::string& url, const char* extension);

    void OnDestroyed() override;

private:
    struct Request;
    eng::Routine CRDownload();
    eng::Routine CRPlayFullscreen(std::function<void()> callback, float safeStateWaitTime);
    ServiceWorker& Worker();

    eng::RoutineHandle mDownloadThread;
    eng::RoutineHandle mFullscreen;
    std::shared_ptr<Request> mWebRequest;
    std::unique_ptr<ServiceWorker> mWorker;
};

}  // namespace services
