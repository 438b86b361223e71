#pragma once
// A parsed JSON file from the assets folder (Assets::Load<JsonAsset>("DataTable/ConfigAI")).
#include "engine/core/Assets.h"
#include "engine/core/Json.h"

namespace eng {

class JsonAsset : public Asset {
public:
    Json data;
};

}  // namespace eng
