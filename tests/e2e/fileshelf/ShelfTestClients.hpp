#pragma once

// The other applications of the file-shelf tests, each this binary started in a process
// of its own: a drag source ("--drag-source files <paths...>", "--drag-source folder
// <folder>" for every file in the folder, by name, as a file manager's Select All, or
// "--drag-source png <path>") that starts a drag when pressed, and a drop target
// ("--drop-target <file>") that writes the URIs dropped on it into the file.

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace qm::e2e {

class DragSourceWindow final : public QWidget {
public:
    DragSourceWindow(bool png, QStringList paths) : png_(png), paths_(std::move(paths)) { }

protected:
    void mousePressEvent(QMouseEvent* event) override { pressed_ = event->button() == Qt::LeftButton; }
    void mouseMoveEvent(QMouseEvent*) override
    {
        if (!pressed_) {
            return;
        }
        pressed_ = false;
        auto* data = new QMimeData;
        if (png_) {
            QFile file(paths_.value(0));
            file.open(QIODevice::ReadOnly);
            data->setData(QStringLiteral("image/png"), file.readAll());
        } else {
            QList<QUrl> urls;
            for (const QString& path : std::as_const(paths_)) {
                urls << QUrl::fromLocalFile(path);
            }
            data->setUrls(urls);
        }
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    bool png_;
    QStringList paths_;
    bool pressed_ = false;
};

class DropTargetWindow final : public QWidget {
public:
    explicit DropTargetWindow(QString output) : output_(std::move(output)) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasUrls()) {
            event->acceptProposedAction();
        }
    }
    void dropEvent(QDropEvent* event) override
    {
        // The file is replaced at once, so that a reader never sees a drop half written.
        QFile earlier(output_);
        QByteArray all = earlier.open(QIODevice::ReadOnly) ? earlier.readAll() : QByteArray();
        for (const QUrl& url : event->mimeData()->urls()) {
            all += url.toEncoded() + '\n';
        }
        QFile next(output_ + QStringLiteral(".next"));
        if (next.open(QIODevice::WriteOnly | QIODevice::Truncate) && next.write(all) == all.size()) {
            next.close();
            ::rename(QFile::encodeName(next.fileName()).constData(), QFile::encodeName(output_).constData());
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

private:
    QString output_;
};

// Placed at (40, 80), 260 x 220.
inline int runShelfClient(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (std::strcmp(argv[1], "--drag-source") == 0) {
        QStringList paths;
        for (int i = 3; i < argc; ++i) {
            paths << QString::fromLocal8Bit(argv[i]);
        }
        if (std::strcmp(argv[2], "folder") == 0) {
            const QDir folder(paths.value(0));
            paths.clear();
            for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
                paths << folder.filePath(name);
            }
        }
        window = std::make_unique<DragSourceWindow>(std::strcmp(argv[2], "png") == 0, paths);
        window->setWindowTitle(QStringLiteral("QmDragSource"));
    } else {
        window = std::make_unique<DropTargetWindow>(QString::fromLocal8Bit(argv[2]));
        window->setWindowTitle(QStringLiteral("QmDropTarget"));
    }
    window->setGeometry(40, 80, 260, 220);
    window->show();
    return app.exec();
}

} // namespace qm::e2e
