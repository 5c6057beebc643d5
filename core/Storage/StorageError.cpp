/*
 * Sorts the errno value of a failed write into the few causes a user can be told, with anything
 * unlisted becoming `other`.
 */
#include "core/Storage/StorageError.hpp"

#include <cerrno>

namespace qm {

StorageError::Cause StorageError::causeOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return Cause::denied;
    case EROFS:
        return Cause::readOnly;
    case ENOSPC:
    case EDQUOT:
        return Cause::diskFull;
    case EISDIR:
        return Cause::notAFile;
    default:
        return Cause::other;
    }
}

} // namespace qm
