#include "core/Storage/StagedExportRecord.hpp"

#include "core/Storage/AtomicFile.hpp"
#include "core/Storage/FileDescriptor.hpp"
#include "core/Storage/FileRead.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PrivateFiles.hpp"
#include "core/Storage/SetAside.hpp"
#include "core/Storage/StagedFile.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <variant>

#include <fcntl.h>
#include <unistd.h>

namespace qm {
namespace {

Q_LOGGING_CATEGORY(lcStagedExports, "quillmoor.storage")

// A record of a few paths; anything larger is not one of ours.
constexpr qint64 recordSizeLimit = 1024 * 1024;

// Temporaries in folders that never came back: the oldest are let go.
constexpr qsizetype leftoversKept = 64;

} // namespace

StagedExportRecord::StagedExportRecord(QString path, SetAsideObserver setAside)
    : path_(std::move(path)), setAside_(std::move(setAside))
{ }

std::optional<QString> StagedExportRecord::write(const QString& target, const QByteArray& bytes)
{
    QString noted;
    std::optional<QString> failure;
    {
        auto staged = StagedFile::write(target, bytes, [&](const QString& temporary) {
            note(target, temporary);
            // A name already taken was not ours to make: not noted any longer.
            if (!noted.isEmpty())
                forget(noted);
            noted = temporary;
        });
        if (auto* refused = std::get_if<QString>(&staged))
            failure = *refused;
        else
            failure = std::get<StagedFile>(staged).moveIntoPlace();
    } // the temporary is gone from here on, renamed or removed
    if (!noted.isEmpty())
        forget(noted);
    return failure;
}

void StagedExportRecord::removeLeftovers()
{
    std::lock_guard lock(mutex_);
    loadLocked();
    const qsizetype before = entries_.size();
    entries_.removeIf([](const Entry& e) { return removeIfLeft(e); });
    if (entries_.size() != before)
        saveLocked();
    const QFileInfo record(path_);
    const QDir folder = record.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (StagedFile::isTemporaryName(name, record.fileName()))
            StagedFile::removeIfStale(folder.filePath(name));
    }
}

QStringList StagedExportRecord::notedTemporaries()
{
    std::lock_guard lock(mutex_);
    loadLocked();
    QStringList temporaries;
    for (const Entry& entry : entries_)
        temporaries.append(entry.temporary);
    return temporaries;
}

void StagedExportRecord::note(const QString& target, const QString& temporary)
{
    std::lock_guard lock(mutex_);
    loadLocked();
    entries_.append({target, temporary});
    while (entries_.size() > leftoversKept + 1)
        entries_.removeFirst();
    saveLocked();
}

void StagedExportRecord::forget(const QString& temporary)
{
    std::lock_guard lock(mutex_);
    if (entries_.removeIf([&](const Entry& e) { return e.temporary == temporary; }) > 0)
        saveLocked();
}

bool StagedExportRecord::removeIfLeft(const Entry& entry)
{
    const QFileInfo temporary(entry.temporary);
    const QFileInfo target(entry.target);
    // In doubt, kept: only what has the form we give our temporaries goes.
    if (temporary.path() != target.path() || !StagedFile::isTemporaryName(temporary.fileName(), target.fileName()))
        return true;
    const FileDescriptor folder(::open(QFile::encodeName(temporary.path()).constData(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Away (a drive not plugged in) or not to be opened now: a later start may look.
    if (!folder.isValid())
        return errno == ENOTDIR;
    if (StagedFile::removeIfStale(entry.temporary))
        qCInfo(lcStagedExports) << "Removed" << entry.temporary << "left behind by an interrupted export";
    return true;
}

void StagedExportRecord::loadLocked()
{
    if (loaded_)
        return;
    loaded_ = true;
    const FileRead read = readBounded(path_, recordSizeLimit, false);
    if (read.outcome == FileRead::Outcome::missing)
        return;
    try {
        const std::optional<json::Json> document =
            read.outcome == FileRead::Outcome::read ? json::parse(read.bytes) : std::nullopt;
        if (!document)
            throw JsonDecodeError("not a JSON file");
        QList<Entry> noted;
        const json::Json& all = json::requiredMember(json::requireObject(*document, "record"), "temporaries");
        for (const json::Json& entry : json::requireArray(all, "temporaries")) {
            json::requireObject(entry, "temporary");
            noted.append({json::toString(json::requiredMember(entry, "target"), "target", TextLimits::target),
                          json::toString(json::requiredMember(entry, "temporary"), "temporary", TextLimits::target)});
        }
        entries_ = std::move(noted);
    } catch (const JsonDecodeError& error) {
        // Kept for a look and never read again; what it named stays where it is.
        const auto aside = SetAside::move(path_);
        if (const auto* failed = std::get_if<SetAside::Failure>(&aside)) {
            qCWarning(lcStagedExports) << "Could not set aside the unreadable record of exports" << path_ << "-"
                                       << failed->reason;
            return;
        }
        qCWarning(lcStagedExports) << "Set aside the unreadable record of exports as" << std::get<QString>(aside)
                                   << "-" << error.what();
        if (setAside_)
            setAside_(QFileInfo(path_).fileName());
    }
}

void StagedExportRecord::saveLocked()
{
    if (entries_.isEmpty()) {
        ::unlink(QFile::encodeName(path_).constData());
        return;
    }
    json::Json temporaries = json::Json::array();
    for (const Entry& entry : entries_)
        temporaries.push_back({{"target", json::fromString(entry.target)},
                               {"temporary", json::fromString(entry.temporary)}});
    std::optional<QString> failure = PrivateFiles::ensureFolder(QFileInfo(path_).absolutePath());
    if (!failure)
        failure = AtomicFile::write(path_, JsonWriter::pretty(json::Json{{"temporaries", std::move(temporaries)}}));
    // The write goes on; only what a kill leaves could not be found.
    if (failure)
        qCWarning(lcStagedExports) << "Could not note the exports under way in" << path_ << "-" << *failure;
}

} // namespace qm
