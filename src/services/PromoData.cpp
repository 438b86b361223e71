/*
 * Turns the promotion service's JSON into a PromoData and answers questions about it: whether two
 * promotions match, how large the video is, which picture to show. The JSON fields are kept as
 * text, and the sizes become numbers only when asked for. The picture is read from the downloaded
 * file on request and may then be kept in the struct.
 */
#include "services/PromoData.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "engine/core/Json.h"
#include "engine/ui/ImageDecode.h"

namespace services {

namespace {

// A text field; a number is taken as its text ("width": 640 as "640").
std::string TextField(const eng::Json& json, const char* key) {
    auto it = json.find(key);
    if (it == json.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->is_number() ? eng::DumpJson(*it) : std::string();
}

// The whole text must be a number that fits an int: "640" gives 640, while "640px", "-5", an empty
// text and an overflowing one give 0.
int PositiveNumber(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value > 0 ? value : 0;
}

}  // namespace

std::optional<PromoData> PromoData::FromJson(std::string_view json) {
    std::optional<eng::Json> parsed = eng::ParseJson(json);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    PromoData d;
    d.actionType = TextField(*parsed, "actionType");
    d.actionValue = TextField(*parsed, "actionValue");
    d.width = TextField(*parsed, "width");
    d.height = TextField(*parsed, "height");
    d.videoUrl = TextField(*parsed, "videoUrl");
    d.imageUrl = TextField(*parsed, "imageUrl");
    d.promoUrl = TextField(*parsed, "promoUrl");
    return d;
}

bool PromoData::operator==(const PromoData& other) const {
    return actionType == other.actionType && actionValue == other.actionValue && videoUrl == other.videoUrl &&
           imageUrl == other.imageUrl && promoUrl == other.promoUrl;
}

bool SamePromo(const std::optional<PromoData>& a, const std::optional<PromoData>& b) {
    // With either side absent the answer is settled here, so both optionals hold a value when they
    // are dereferenced below.
    if (!a || !b) return !a && !b;
    return *a == *b;
}

int PromoData::VideoWidth() const { return PositiveNumber(width); }
int PromoData::VideoHeight() const { return PositiveNumber(height); }

std::shared_ptr<eng::Sprite> PromoData::GetImageTexture(bool cache) {
    // A kept picture is returned even when `cache` is false. A failed read keeps nothing, so the
    // next call tries the file again.
    if (mCacheTexture) return mCacheTexture;
    if (ImageFileDownloaded.empty()) return nullptr;
    std::ifstream in(ImageFileDownloaded, std::ios::binary);
    if (!in) return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::shared_ptr<eng::Sprite> sprite = eng::DecodeImage(bytes);
    if (sprite && cache) mCacheTexture = sprite;
    return sprite;
}

}  // namespace services
