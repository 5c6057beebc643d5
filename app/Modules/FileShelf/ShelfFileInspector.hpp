#pragma once

#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUuid>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace qm {

// Looks at staged files beside the UI thread: whether each is still there, whether it is a
// folder, its size and its type. A shelf holds whatever a file manager's Select All gave
// it, on any disk; the UI thread never waits for one of them. Requests are answered in
// the order they were made, on the UI thread; one thread at most, none while idle.
class ShelfFileInspector final : public QObject {
    Q_OBJECT
public:
    struct File {
        QUuid id;
        QString path;
    };
    struct Facts {
        QUuid id;
        bool exists = false;
        bool isFolder = false;
        std::int64_t size = 0; // a folder, or a file that is gone: 0
        QString type;          // the MIME type's name; empty for a folder or a file that is gone
    };
    using Answer = std::function<void(QList<Facts>)>;

    explicit ShelfFileInspector(QObject* parent = nullptr);
    // A request running stops after the file it is at; none is answered.
    ~ShelfFileInspector() override;

    // `answer` gets the facts of every file, in order; not called once the inspector is gone.
    void inspect(QList<File> files, Answer answer);
    // Every request answered (for tests and benches).
    void waitForDone();

    // On the calling thread.
    static Facts factsOf(const File& file);
    // Opens a staged file (through a link) to read it, only when it is a regular file: a
    // pipe in its place would hold the reader up for good.
    static bool openForReading(const QString& path, QFile& file);

private:
    QThreadPool pool_;
    std::shared_ptr<std::atomic_bool> stopping_ = std::make_shared<std::atomic_bool>(false);
};

} // namespace qm
