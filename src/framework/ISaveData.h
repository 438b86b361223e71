#pragma once
// The contract of a save module: the part of the player's state that one subsystem keeps, stored
// under a fixed name by SaveGameManager.
#include <string>

#include "engine/core/Json.h"

namespace framework {

class ISaveData {
public:
    virtual ~ISaveData() = default;

    // The module's current save record (usually eng::ToJson(record)).
    virtual eng::Json GetData() = 0;
    // Replaces the module's state from its record text; "" means no data: start from defaults.
    // Returns false (or throws) when the text cannot be read; the save system then logs it and
    // calls SetData("").
    virtual bool SetData(const std::string& data) = 0;
    // Called once after every module of the loaded groups has had its SetData.
    virtual void OnAllDataLoaded() = 0;
    // Registers the module with the save system under its fixed name.
    virtual void RegisterSaveData() = 0;

    // Set by the module whenever its state changes; cleared by the save system once the
    // module's group has been written.
    virtual bool DataChanged() const { return mDataChanged; }
    virtual void SetDataChanged(bool changed) { mDataChanged = changed; }

protected:
    bool mDataChanged = false;
};

}  // namespace framework
