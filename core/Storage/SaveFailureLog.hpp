#pragma once

#include "core/Storage/StorageError.hpp"

#include <QString>

#include <map>
#include <mutex>
#include <optional>

namespace qm {

// Failed saves in the log, without a line at every try again of the same failure (the
// writer tries every few seconds for as long as the disk refuses): a file's first failure
// and each change of its reason are logged, the tries between are counted, and the write
// that ends them says how many failed before it.
class SaveFailureLog {
public:
    // One try to write `filename`: why it failed, or none once it is written. Any thread;
    // the tries of one file in the order they ended.
    void note(const QString& filename, const std::optional<StorageError>& error);
    // Why the last try of `filename` failed; none when it did not. Any thread.
    std::optional<StorageError> failure(const QString& filename) const;

private:
    struct Failing {
        StorageError error;
        int tries = 0;
    };

    mutable std::mutex mutex_;
    std::map<QString, Failing> failing_;
};

} // namespace qm
