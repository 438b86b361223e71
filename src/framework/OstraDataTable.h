#pragma once
// A configuration table: a data asset holding an ordered list of records of one type and the
// name of the record field that is its key. Every keyed lookup of the game goes through it.
//
//   struct ConfigAIRecord { int id = 0; ... };
//   class ConfigAI : public framework::OstraDataTable<ConfigAIRecord> {};
//
// The key field is named by `primaryKeyName` and resolved, on the first search, among the fields
// that OstraKeyFields<TRecord> lists (by default the record's `id`). Bad search ranges throw the
// standard argument errors with fixed messages.
#include <compare>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"

namespace framework {

// The fields a table of TRecord may key on. Specialise for records keyed otherwise.
template <class TRecord, class TKey>
struct OstraKeyFields {
    static std::vector<std::pair<std::string, TKey TRecord::*>> Fields() { return {{"id", &TRecord::id}}; }
};

// An argument outside its range; carries the argument's name apart from the message.
class ArgumentOutOfRangeError : public std::out_of_range {
public:
    ArgumentOutOfRangeError(std::string paramName, const std::string& message)
        : std::out_of_range(message), mParamName(std::move(paramName)) {}
    const std::string& ParamName() const { return mParamName; }

private:
    std::string mParamName;
};

template <class TRecord, class TKey = int>
class OstraDataTable : public eng::Asset {
public:
    using Record = TRecord;
    using Key = TKey;

    std::vector<TRecord> records;
    std::string primaryKeyName = "id";

    // The first record, in list order, whose key equals value; null when none does.
    const TRecord* GetRecord(const TKey& value) const {
        int i = NormalSearch(0, int(records.size()), value);
        return i >= 0 ? &records[size_t(i)] : nullptr;
    }
    int GetRecordIndex(const TKey& value) const { return NormalSearch(0, int(records.size()), value); }

    // All records with that key, for a table sorted by key: the equal records before the binary
    // search's hit in descending index order, then the hit and those after it in ascending order.
    // nullopt when the search misses.
    std::optional<std::vector<const TRecord*>> GetRecords(const TKey& value) const {
        int hit = BinarySearch(0, int(records.size()), value);
        if (hit < 0) return std::nullopt;
        std::vector<const TRecord*> out;
        for (int i = hit - 1; i >= 0 && KeyOf(records[size_t(i)]) == value; --i) out.push_back(&records[size_t(i)]);
        out.push_back(&records[size_t(hit)]);
        for (size_t i = size_t(hit) + 1; i < records.size() && KeyOf(records[i]) == value; ++i) out.push_back(&records[i]);
        return out;
    }

    // Linear scan; `length` is the end position of the scan (callers pass index 0).
    int NormalSearch(int index, int length, const TKey& value) const {
        CheckRange(index, length);
        for (int i = index; i < length; ++i)
            if (KeyOf(records[size_t(i)]) == value) return i;
        return -1;
    }

    // Classic halving over [index, index + length); the complement of the insertion point on a miss.
    int BinarySearch(int index, int length, const TKey& value) const {
        CheckRange(index, length);
        int lo = index;
        int hi = index + length - 1;
        while (lo <= hi) {
            int mid = lo + (hi - lo) / 2;
            std::weak_ordering c = std::weak_ordering::equivalent;
            try {
                c = std::compare_weak_order_fallback(KeyOf(records[size_t(mid)]), value);
            } catch (...) {
                std::throw_with_nested(std::logic_error("Comparing threw an exception."));
            }
            if (c == 0) return mid;
            if (c < 0) lo = mid + 1;
            else hi = mid - 1;
        }
        return ~lo;
    }

    // Fills the table from {"primaryKeyName": ..., "records": [...]}; false when the text does not fit.
    bool LoadFromJson(const eng::Json& json) {
        if (!json.is_object()) return false;
        std::string keyName = primaryKeyName;
        std::vector<TRecord> rows;
        if (auto it = json.find("primaryKeyName"); it != json.end() && !eng::FromJson(*it, keyName)) return false;
        if (auto it = json.find("records"); it != json.end() && !eng::FromJson(*it, rows)) return false;
        records = std::move(rows);
        primaryKeyName = std::move(keyName);
        mKeyField.reset();
        return true;
    }

private:
    void CheckRange(int index, int length) const {
        if (index < 0) throw ArgumentOutOfRangeError("index", "index is less than the lower bound of array.");
        if (length < 0) throw ArgumentOutOfRangeError("length", "Value has to be >= 0.");
        if (int64_t(records.size()) - length < index)
            throw std::invalid_argument("index and length do not specify a valid range in array.");
        if (!mKeyField) ResolveKeyField();
    }
    void ResolveKeyField() const {
        for (const auto& [name, field] : OstraKeyFields<TRecord, TKey>::Fields()) {
            if (name == primaryKeyName) {
                mKeyField = field;
                return;
            }
        }
        throw std::logic_error("the table's key field \"" + primaryKeyName + "\" is not a field of its records");
    }
    const TKey& KeyOf(const TRecord& record) const { return record.*(*mKeyField); }

    // Resolved on the first search and kept for the life of the table; never stored.
    mutable std::optional<TKey TRecord::*> mKeyField;
};

}  // namespace framework
