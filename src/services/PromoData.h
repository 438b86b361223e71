#pragma once
// One cross promotion: a video, a picture and a link to another application, as the promotion
// service describes it in JSON, with the local copies the download puts in the cache.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class Sprite;
}

namespace services {

struct PromoData {
    // What a tap on the promotion does and its argument (the host screen decides).
    std::string actionType;
    std::string actionValue;
    // The video's size in pixels, as decimal text.
    std::string width;
    std::string height;
    std::string videoUrl;
    std::string imageUrl;
    std::string promoUrl;
    // Local paths of the cached files; set by the download only for files that are there.
    std::string VideoFileDownloaded;
    std::string ImageFileDownloaded;
    // The picture once it has been read with caching.
    std::shared_ptr<eng::Sprite> mCacheTexture;

    // Reads the JSON fields (absent or non-text fields stay empty); nullopt for text that is not
    // a JSON object.
    static std::optional<PromoData> FromJson(std::string_view json);

    // The same promotion: action, action value and the three addresses (not the size or paths).
    bool operator==(const PromoData& other) const;

    // The video's size from "width" and "height"; 0 when not a positive number.
    int VideoWidth() const;
    int VideoHeight() const;

    // The cached picture when there is one; else the image file read and decoded (PNG or JPEG),
    // kept when `cache`; null when there is no image file or it is not a picture.
    std::shared_ptr<eng::Sprite> GetImageTexture(bool cache);
};

// Two absent promotions are equal, an absent and a present one are not.
bool SamePromo(const std::optional<PromoData>& a, const std::optional<PromoData>& b);

}  // namespace services
