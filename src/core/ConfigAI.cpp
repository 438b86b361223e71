/*
 * Filters rows by difficulty, returning pointers into records that dangle once it reallocates.
 */
#include "core/ConfigAI.h"

namespace core {

std::vector<ConfigAIRecord*> ConfigAI::GetAiLevel(int difficult) {
    std::vector<ConfigAIRecord*> rows;
    for (ConfigAIRecord& r : records)
        if (r.diffcult == difficult) rows.push_back(&r);
    return rows;
}

}  // namespace core
