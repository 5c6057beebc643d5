#pragma once

// Two small programs for the clipboard's end-to-end tests, run as separate processes by
// the test binary itself ("--clip-source <mode>", "--target-window <class> <file>"):
//  - a clipboard owner (ClipSourceProgram.hpp);
//  - a target window: a Qt text field with a chosen WM_CLASS that writes its text to a
//    file on every change, into which pastes land.

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cctype>
#include <optional>
#include <string>

#include "ClipSourceProgram.hpp"
#include "Xlib.hpp"
#include "support/Patience.hpp"

namespace qm::e2e {

// A text field in a window of class `wmClass`; its text goes to `file` on every change.
inline int runTargetWindow(int argc, char** argv, const char* wmClass, const char* file)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    window.resize(420, 120);
    window.setWindowTitle(QString::fromLatin1(wmClass));
    const QString path = QString::fromLocal8Bit(file);
    QObject::connect(field, &QLineEdit::textChanged, [path](const QString& text) {
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(text.toUtf8());
            out.commit();
        }
    });
    // WM_CLASS set on the native window before it is mapped, as the window manager reads it.
    window.winId();
    if (auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>()) {
        std::string instance(wmClass);
        for (char& ch : instance) {
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        const std::string value = instance + '\0' + wmClass + '\0';
        XChangeProperty(x11->display(), static_cast<Window>(window.winId()), XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
        XFlush(x11->display());
    }
    window.show();
    field->setFocus();
    return QApplication::exec();
}

} // namespace qm::e2e

namespace qm::e2e {

// A clip source in its own process, owning the clipboard until it ends.
class ClipSource {
public:
    explicit ClipSource(const QString& mode)
    {
        process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--clip-source"), mode});
        ready_ = process_.waitForStarted(test::patienceMs)
            && QTest::qWaitFor([&] { return process_.canReadLine() || process_.state() != QProcess::Running; },
                               test::patienceMs)
            && process_.readLine().trimmed() == "ready";
    }
    ~ClipSource()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000)) {
                process_.kill();
                process_.waitForFinished(3000);
            }
        }
    }
    ClipSource(const ClipSource&) = delete;
    ClipSource& operator=(const ClipSource&) = delete;
    bool isReady() const { return ready_; }
    // Waits until the source has answered a request for `target` (or refused it).
    bool waitForAnswer(const QString& target)
    {
        const QByteArray line = "answered " + target.toLatin1();
        return QTest::qWaitFor(
            [&] {
                while (process_.canReadLine()) {
                    answered_ << process_.readLine().trimmed();
                }
                return answered_.contains(line);
            },
            test::patienceMs);
    }

private:
    QProcess process_;
    bool ready_ = false;
    QList<QByteArray> answered_;
};

// Copies with xclip, as another application would (xclip stays to serve the data until
// another owner takes the selection). An empty type copies plain text.
inline bool xclipCopy(const QByteArray& bytes, const QString& type = {},
                      const QString& selection = QStringLiteral("clipboard"))
{
    QStringList arguments{QStringLiteral("-selection"), selection, QStringLiteral("-i")};
    if (!type.isEmpty()) {
        arguments << QStringLiteral("-t") << type;
    }
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), arguments);
    if (!xclip.waitForStarted(test::patienceMs)) {
        return false;
    }
    xclip.write(bytes);
    xclip.closeWriteChannel();
    return xclip.waitForFinished(test::patienceMs) && xclip.exitCode() == 0;
}

// What another application gets when it pastes `type`; nullopt when xclip fails. The
// event loop runs meanwhile, so that this process can answer when it owns the clipboard.
inline std::optional<QByteArray> xclipPaste(const QString& type = {},
                                            const QString& selection = QStringLiteral("clipboard"))
{
    QStringList arguments{QStringLiteral("-selection"), selection, QStringLiteral("-o")};
    if (!type.isEmpty()) {
        arguments << QStringLiteral("-t") << type;
    }
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), arguments);
    if (!xclip.waitForStarted(test::patienceMs)
        || !QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, test::patienceMs)
        || xclip.exitCode() != 0) {
        return std::nullopt;
    }
    return xclip.readAllStandardOutput();
}

} // namespace qm::e2e
