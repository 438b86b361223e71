#pragma once
// Pictures that arrive as files (PNG or JPEG bytes, read with SDL2_image) turned into sprites.
#include <memory>
#include <string_view>

#include "engine/ui/Sprite.h"

namespace eng {

// A new sprite holding the decoded picture; null when the bytes are not a picture SDL2_image reads.
std::unique_ptr<Sprite> DecodeImage(std::string_view bytes);

}  // namespace eng
