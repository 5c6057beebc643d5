#include "core/Storage/AtomicFile.hpp"

#include "core/Storage/StagedFile.hpp"

namespace qm::AtomicFile {

std::optional<QString> write(const QString& path, const QByteArray& bytes)
{
    auto staged = StagedFile::write(path, bytes);
    if (auto* failure = std::get_if<QString>(&staged))
        return *failure;
    return std::get<StagedFile>(staged).moveIntoPlace();
}

} // namespace qm::AtomicFile
