/*
 * Keeps the installed desktop entries in memory and answers lookups by id, name, window class or
 * executable. build() reads the folders into a Snapshot, a list of entries with hash maps of
 * positions in it, and current() hands out the newest one, first building it or waiting for a
 * background build. A lookup holds its shared pointer while it works and returns copies, so a
 * refresh may replace the snapshot meanwhile. The mutex guards the snapshot, the pending future
 * and its generation number; the folder list is set by the constructor and only read afterwards.
 */
#include "core/Engines/DesktopEntryIndex.hpp"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <vector>

namespace qm {

// The maps store positions, not pointers, because the vector may move its entries while it grows.
// Entries must therefore not be removed or reordered once they are indexed.
struct DesktopEntryIndex::Snapshot {
    std::vector<DesktopEntry> entries;        // every id once, first folder first
    // Holds entries of every type, hidden ones too. That is how a hidden entry in an early folder
    // keeps the same id in a later folder from appearing.
    QHash<QString, qsizetype> byID;           // id without ".desktop"
    QHash<QString, qsizetype> byFoldedID;     // applications only, first wins
    QHash<QString, qsizetype> byName;         // applications only, first wins
    QHash<QString, qsizetype> byFoldedName;   // applications only, first wins
    QHash<QString, qsizetype> byStartupClass; // applications only, first wins
    QHash<QString, qsizetype> byFoldedStartupClass;
    std::vector<qsizetype> shown; // what choosers list, sorted

    // Executable paths cost a $PATH search each: worked out on the first window match.
    mutable std::once_flag executablesOnce;
    // Filled only inside the call_once of executableMatch(), so threads sharing one const snapshot
    // do not see it half filled. Read it through that function.
    mutable QHash<QString, qsizetype> byExecutable;

    // Null when the key is absent. The pointer is good only as long as the snapshot, so callers
    // keep the shared pointer and copy the entry out.
    const DesktopEntry* at(const QHash<QString, qsizetype>& map, const QString& key) const
    {
        const auto it = map.constFind(key);
        return it == map.constEnd() ? nullptr : &entries[static_cast<std::size_t>(*it)];
    }
};

namespace {

using Snapshot = DesktopEntryIndex::Snapshot;

// The 8 is the length of ".desktop"; an id without that ending passes unchanged.
QString withoutSuffix(QStringView id) { return (id.endsWith(u".desktop") ? id.chopped(8) : id).toString(); }

bool programExists(const QString& program)
{
    if (program.isEmpty())
        return false;
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Works in two passes. The first goes through the folders in order and settles which file owns
// each id; the second indexes the launchable applications in that same order, so when two share a
// name or a class the one read first wins.
std::shared_ptr<const Snapshot> build(const QStringList& folders)
{
    auto snapshot = std::make_shared<Snapshot>();
    for (const QString& folder : folders) {
        const QDir root(folder);
        QStringList paths;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
        // Directory iteration promises no order, and two files in one folder can give the same id:
        // a-b.desktop and a/b.desktop both become a-b. Sorting makes the winner the same on each
        // run, here a-b.desktop, because "-" sorts before "/".
        paths.sort();
        for (const QString& path : std::as_const(paths)) {
            QString id = root.relativeFilePath(path);
            // The name filter lets through only files that end in these eight characters. With the
            // next step, kde/okular.desktop becomes kde-okular.
            id.chop(8);
            id.replace(u'/', u'-');
            // Tested before reading, so a file hidden by an earlier one is not parsed at all.
            if (snapshot->byID.contains(id))
                continue;
            auto entry = DesktopEntry::read(path, id);
            // A file that yields no entry does not claim its id, so a later folder can still
            // supply it.
            if (!entry)
                continue;
            const auto index = static_cast<qsizetype>(snapshot->entries.size());
            snapshot->byID.insert(id, index);
            snapshot->entries.push_back(std::move(*entry));
        }
    }
    for (qsizetype i = 0; i < static_cast<qsizetype>(snapshot->entries.size()); ++i) {
        const DesktopEntry& entry = snapshot->entries[static_cast<std::size_t>(i)];
        // Entries skipped here can be reached only through byID.
        if (!entry.isLaunchableApplication())
            continue;
        if (const QString folded = entry.id.toCaseFolded(); !snapshot->byFoldedID.contains(folded))
            snapshot->byFoldedID.insert(folded, i);
        if (!snapshot->byName.contains(entry.name))
            snapshot->byName.insert(entry.name, i);
        if (const QString folded = entry.name.toCaseFolded(); !snapshot->byFoldedName.contains(folded))
            snapshot->byFoldedName.insert(folded, i);
        if (!entry.startupWMClass.isEmpty() && !snapshot->byStartupClass.contains(entry.startupWMClass))
            snapshot->byStartupClass.insert(entry.startupWMClass, i);
        if (const QString folded = entry.startupWMClass.toCaseFolded();
            !folded.isEmpty() && !snapshot->byFoldedStartupClass.contains(folded)) {
            snapshot->byFoldedStartupClass.insert(folded, i);
        }
        // TryExec decides only what choosers list; lookups by name or class still find the
        // application. The program is searched for once, so one installed later shows up after the
        // next refresh.
        if (!entry.noDisplay && (entry.tryExec.isEmpty() || programExists(entry.tryExec)))
            snapshot->shown.push_back(i);
    }
    const auto& entries = snapshot->entries;
    std::stable_sort(snapshot->shown.begin(), snapshot->shown.end(), [&](qsizetype a, qsizetype b) {
        const DesktopEntry& x = entries[static_cast<std::size_t>(a)];
        const DesktopEntry& y = entries[static_cast<std::size_t>(b)];
        const int byName = x.name.compare(y.name, Qt::CaseInsensitive);
        // Ids are unique within a snapshot, so names that are equal apart from case still get a
        // definite order.
        return byName != 0 ? byName < 0 : x.id < y.id;
    });
    return snapshot;
}

// The first caller fills the map for the whole snapshot; others arriving meanwhile wait in
// call_once until it is complete.
const DesktopEntry* executableMatch(const Snapshot& snapshot, const QString& executable)
{
    std::call_once(snapshot.executablesOnce, [&snapshot] {
        for (qsizetype i = 0; i < static_cast<qsizetype>(snapshot.entries.size()); ++i) {
            const DesktopEntry& entry = snapshot.entries[static_cast<std::size_t>(i)];
            // An entry that declares a StartupWMClass owns windows by that class alone, so its
            // program must not claim any. This keeps the result in line with windowBelongsTo().
            if (!entry.isLaunchableApplication() || !entry.startupWMClass.isEmpty())
                continue;
            if (const QString path = DesktopEntryIndex::executableOf(entry);
                !path.isEmpty() && !snapshot.byExecutable.contains(path)) {
                snapshot.byExecutable.insert(path, i);
            }
        }
    });
    return snapshot.at(snapshot.byExecutable, executable);
}

} // namespace

DesktopEntryIndex::DesktopEntryIndex(QStringList applicationFolders) : folders_(std::move(applicationFolders)) { }

// The wait keeps a worker from outliving the index. Holding the mutex meanwhile cannot deadlock,
// because build() never takes it.
DesktopEntryIndex::~DesktopEntryIndex()
{
    const std::lock_guard lock(mutex_);
    if (pending_.valid())
        pending_.wait();
}

QStringList DesktopEntryIndex::defaultApplicationFolders()
{
    QStringList folders;
    auto add = [&folders](const QString& dataFolder) {
        if (!QDir::isAbsolutePath(dataFolder))
            return;
        const QString folder = QDir::cleanPath(dataFolder + QStringLiteral("/applications"));
        // A folder reached twice keeps its first place: /usr/share and /usr/share/ both clean to
        // /usr/share/applications.
        if (!folders.contains(folder))
            folders.append(folder);
    };

    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // Unset, empty and relative values all end up here.
    if (!QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    add(dataHome);

    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // Only an unset or empty variable brings in the defaults; one that holds nothing but relative
    // folders adds none.
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        add(dir);
    return folders;
}

bool DesktopEntryIndex::isAcceptableName(QStringView name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u"..") && !name.contains(QChar(0));
}

// The worker gets its own copy of the folder list and touches nothing of this object. Raising the
// generation tells a lookup already waiting on an earlier future that its result is out of date.
void DesktopEntryIndex::refreshInBackground()
{
    const std::lock_guard lock(mutex_);
    const QStringList folders = folders_;
    pending_ = std::async(std::launch::async, [folders] { return build(folders); }).share();
    ++pendingGeneration_;
}

void DesktopEntryIndex::refresh()
{
    // Built before the lock is taken, so the mutex is not held during these disk reads.
    auto fresh = build(folders_);
    const std::lock_guard lock(mutex_);
    // A background read asked for earlier is older than this one.
    if (pending_.valid())
        pending_.wait();
    // A lookup still waiting on the old future finds the generation changed and no read pending,
    // drops its result and returns the snapshot stored here.
    pending_ = {};
    ++pendingGeneration_;
    snapshot_ = std::move(fresh);
}

// Gives the newest snapshot, never null. A pending read is waited for even when an older snapshot
// is at hand; with neither, the folders are read on the calling thread.
std::shared_ptr<const DesktopEntryIndex::Snapshot> DesktopEntryIndex::current() const
{
    std::unique_lock lock(mutex_);
    if (pending_.valid()) {
        // The copy keeps the result alive when another thread clears pending_ while this one waits
        // without the lock.
        const auto pending = pending_;
        const std::uint64_t generation = pendingGeneration_;
        lock.unlock();
        auto fresh = pending.get();
        lock.lock();
        // An unchanged generation means no refresh was asked for during the wait. Several lookups
        // waiting on the same future may each come here, and they store the same snapshot.
        if (generation == pendingGeneration_) {
            snapshot_ = std::move(fresh);
            pending_ = {};
        } else if (pending_.valid()) {
            // A newer read began while this one finished: wait for that one instead.
            lock.unlock();
            return current();
        }
        return snapshot_;
    }
    if (!snapshot_) {
        lock.unlock();
        auto fresh = build(folders_);
        lock.lock();
        // Two first lookups may build at the same time; the first to get here stores its snapshot
        // and the other drops its own.
        if (!snapshot_)
            snapshot_ = std::move(fresh);
    }
    return snapshot_;
}

std::optional<DesktopEntry> DesktopEntryIndex::entry(QStringView id) const
{
    const auto snapshot = current();
    if (const DesktopEntry* found = snapshot->at(snapshot->byID, withoutSuffix(id)))
        return *found;
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntryIndex::findApplication(QStringView name) const
{
    if (!isAcceptableName(name))
        return std::nullopt;
    const auto snapshot = current();
    const QString wanted = name.toString();
    // byID also holds hidden entries and other types, so this match needs a check that the other
    // maps had at build time. Failing it does not end the search: another application may still
    // match by folded id or by name.
    if (const DesktopEntry* exact = snapshot->at(snapshot->byID, wanted); exact && exact->isLaunchableApplication())
        return *exact;
    const QString folded = wanted.toCaseFolded();
    // The order of this list is the ranking. For "Files", an entry with the id files comes before
    // one whose Name is Files.
    for (const DesktopEntry* found :
         {snapshot->at(snapshot->byFoldedID, folded), snapshot->at(snapshot->byName, wanted),
          snapshot->at(snapshot->byFoldedName, folded)}) {
        if (found)
            return *found;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntryIndex::findByStartupWMClass(QStringView wmClass) const
{
    if (wmClass.isEmpty())
        return std::nullopt;
    const auto snapshot = current();
    // Only the folded map is asked, so of two classes that differ just in case the entry read
    // first is returned.
    if (const DesktopEntry* found = snapshot->at(snapshot->byFoldedStartupClass, wmClass.toString().toCaseFolded()))
        return *found;
    return std::nullopt;
}

QList<DesktopEntry> DesktopEntryIndex::applications() const
{
    const auto snapshot = current();
    QList<DesktopEntry> list;
    list.reserve(static_cast<qsizetype>(snapshot->shown.size()));
    for (qsizetype i : snapshot->shown)
        list.append(snapshot->entries[static_cast<std::size_t>(i)]);
    return list;
}

// Goes from the strongest evidence to the weakest: the declared class, then the id, then the
// executable. Within the first two, the class is tried before the instance.
std::optional<DesktopEntry> DesktopEntryIndex::applicationForWindow(const QString& wmInstance, const QString& wmClass,
                                                                    const QString& executable) const
{
    const auto snapshot = current();
    for (const QString& name : {wmClass, wmInstance}) {
        // Empty names need no test here, because build() stores no empty class.
        if (const DesktopEntry* found = snapshot->at(snapshot->byStartupClass, name))
            return *found;
    }
    for (const QString& name : {wmClass, wmInstance}) {
        const DesktopEntry* found = name.isEmpty() ? nullptr : snapshot->at(snapshot->byFoldedID, name.toCaseFolded());
        // An application that declares a class is found only through it, so a match by id alone is
        // refused.
        if (found && found->startupWMClass.isEmpty())
            return *found;
    }
    if (!executable.isEmpty()) {
        if (const DesktopEntry* found = executableMatch(*snapshot, executable))
            return *found;
    }
    return std::nullopt;
}

// Judges one entry by itself, without a snapshot. Two entries with the same StartupWMClass both
// answer true for a window of that class, while applicationForWindow() picks the one read first.
bool DesktopEntryIndex::windowBelongsTo(const DesktopEntry& entry, const QString& wmInstance, const QString& wmClass,
                                        const QString& executable)
{
    // This decides alone and minds case: with StartupWMClass=Foo, a window of class foo is not
    // owned even when its executable matches.
    if (!entry.startupWMClass.isEmpty())
        return entry.startupWMClass == wmClass || entry.startupWMClass == wmInstance;
    if ((!wmClass.isEmpty() && entry.id.compare(wmClass, Qt::CaseInsensitive) == 0)
        || (!wmInstance.isEmpty() && entry.id.compare(wmInstance, Qt::CaseInsensitive) == 0)) {
        return true;
    }
    // Asked last, since a bare program name costs a $PATH search on each call.
    return !executable.isEmpty() && executableOf(entry) == executable;
}

bool DesktopEntryIndex::isGenericRunner(const QString& program)
{
    static const QSet<QString> runners = {
        QStringLiteral("sh"),       QStringLiteral("bash"),    QStringLiteral("dash"),     QStringLiteral("zsh"),
        QStringLiteral("env"),      QStringLiteral("perl"),    QStringLiteral("ruby"),     QStringLiteral("node"),
        QStringLiteral("java"),     QStringLiteral("flatpak"), QStringLiteral("snap"),     QStringLiteral("wine"),
        QStringLiteral("mono"),     QStringLiteral("gjs"),     QStringLiteral("sudo"),     QStringLiteral("pkexec"),
        QStringLiteral("xdg-open"), QStringLiteral("gio"),     QStringLiteral("exo-open"), QStringLiteral("kioclient5"),
        QStringLiteral("pypy"),     QStringLiteral("tclsh"),   QStringLiteral("wish"),     QStringLiteral("lua"),
        QStringLiteral("php"),
    };
    const QString name = QFileInfo(program).fileName();
    // Anything that starts with python counts, such as python3.11. The full name is tried before
    // digits are cut, because kioclient5 is listed with its digit.
    if (runners.contains(name) || name.startsWith(QLatin1String("python")))
        return true;
    // Interpreters are installed by their version too: perl5.36.0, wish8.6, lua5.4.
    QStringView unversioned(name);
    // Cuts wish8.6 to wish8., wish8 and then wish. One character is left at least, so a name made
    // of digits does not become empty.
    while (unversioned.size() > 1 && (unversioned.back().isDigit() || unversioned.back() == u'.'))
        unversioned.chop(1);
    return unversioned.size() < name.size() && runners.contains(unversioned.toString());
}

// Symbolic links are resolved so that the result can be compared with a process's canonical path.
// canonicalFilePath() gives an empty string for a missing file, which covers an absolute program
// path that leads nowhere.
QString DesktopEntryIndex::executableOf(const DesktopEntry& entry)
{
    const QString program = entry.program();
    if (program.isEmpty() || isGenericRunner(program))
        return {};
    const QString found = QDir::isAbsolutePath(program) ? program : QStandardPaths::findExecutable(program);
    return found.isEmpty() ? QString() : QFileInfo(found).canonicalFilePath();
}

QString DesktopEntryIndex::idOfFile(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    // The bare file name stands unless one of the folders below holds the path.
    QString id = clean.section(u'/', -1);
    for (const QString& folder : folders_) {
        const QString relative = QDir(folder).relativeFilePath(clean);
        // A path outside the folder comes back starting with "..", and the next folder is tried.
        // The first folder that holds the file decides its id.
        if (!relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative)) {
            id = relative;
            id.replace(u'/', u'-');
            break;
        }
    }
    return withoutSuffix(id);
}

// Counts hidden entries and other types as well, and may read the folders like any lookup.
qsizetype DesktopEntryIndex::size() const { return static_cast<qsizetype>(current()->entries.size()); }

} // namespace qm
