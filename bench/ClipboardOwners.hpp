#pragma once

// Clipboard owners for the desktop benches: the tests' small owners
// (tests/e2e/ClipSourceProgram.hpp), run from the bench's own binary, and xclip. Read
// after every Qt header of a bench: Xlib's macros clash with Qt names.

#include "bench/DesktopBench.hpp"
#include "tests/e2e/snippets/TextFieldClient.hpp"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <cstring>
#include <optional>

#include "tests/e2e/ClipSourceProgram.hpp"

namespace qm::bench {

// The small programs a bench starts as processes of its own from its binary ("--text-field
// <kind>", "--clip-source <mode>"): their exit code, or nullopt for the bench itself.
inline std::optional<int> runAsChildProgram(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--text-field") == 0) {
        return e2e::runTextField(argc, argv);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--clip-source") == 0) {
        return e2e::runClipSource(argv[2]);
    }
    return std::nullopt;
}

// A clipboard owner of `mode` (e2e::runClipSource), until the object goes.
struct ClipSourceProcess : ChildProcess {
    explicit ClipSourceProcess(const QString& mode)
    {
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--clip-source"), mode});
        process.waitForStarted(5000);
    }
    // Waits for a line the owner prints ("ready", "answered TARGETS").
    bool says(const QByteArray& line)
    {
        return runEventsUntil(
            [&] {
                while (process.canReadLine()) {
                    if (process.readLine().trimmed() == line) {
                        return true;
                    }
                }
                return false;
            },
            30000);
    }
};

// Copies `text` with xclip, as another program would; xclip serves it until another
// program copies.
inline bool xclipCopy(const QByteArray& text)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
    xclip.write(text);
    xclip.closeWriteChannel();
    return xclip.waitForFinished(5000) && xclip.exitCode() == 0;
}

} // namespace qm::bench
