#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

namespace qm::SetAside {

// Why what stood at a path could not be moved aside: the system's words.
struct Failure {
    QString reason;
};

// Moves what stands at `path` (a file, a link or a folder, never followed) aside to
// "<path>.corrupt", or, where something is kept there already (a copy from before, a
// folder set aside earlier), to the first free of "<path>.1.corrupt", "<path>.2.corrupt",
// …: never over anything. The path it is kept at now.
std::variant<QString, Failure> move(const QString& path);

// The first of those names beside `path` that nothing holds, for what moves aside in several
// parts that keep one name (a database and its journal files).
QString freeName(const QString& path);

// Writes `bytes` beside `path` (private to the user, flushed) under the first free of the
// names `move` takes: a copy kept of what was found there, never over an earlier one. The
// path it is kept at now.
std::variant<QString, Failure> copy(const QString& path, const QByteArray& bytes);

} // namespace qm::SetAside
