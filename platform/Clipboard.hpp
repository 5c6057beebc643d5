#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <cstdint>

namespace qm {

// The desktop clipboard (the CLIPBOARD selection). The change count goes up on every
// change of owner, ours included, so a poller can tell its own writes apart.
class Clipboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::uint64_t changeCount() const = 0;
    // Replaces the clipboard's contents with plain text.
    virtual void writeText(const QString& text) = 0;
    // Replaces the contents with an image (offered as PNG and the other image types).
    virtual void writeImage(const QImage& image) = 0;
    // Replaces the contents with files (text/uri-list, plus their paths as plain text).
    virtual void writeFileURLs(const QList<QUrl>& urls) = 0;
};

} // namespace qm
