/*
 * Turns rig JSON into packed bytes by parsing and validating it, serialising the result and, when
 * a cipher is given, passing the bytes through it; an exception from the cipher counts as failure.
 */
#include "engine/skeleton/RigPack.h"

namespace eng {

std::optional<RigPack::Bytes> RigPack::Pack(std::string_view jsonText, const Encipher& encipher, std::string* error) {
    std::string why;
    auto data = SkeletonData::FromJsonText(jsonText, &why);
    if (!data) {
        if (error) *error = why;
        return std::nullopt;
    }
    Bytes plain = data->ToBinary();
    if (!encipher) return plain;
    std::optional<Bytes> out;
    try {
        out = encipher(plain);
    } catch (...) {
        out.reset();
    }
    if (!out && error) *error = "the cipher failed";
    return out;
}

}  // namespace eng
