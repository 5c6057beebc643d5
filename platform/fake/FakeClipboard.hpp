#pragma once

#include "platform/Clipboard.hpp"

#include <QStringList>

namespace qm {

class FakeClipboard final : public Clipboard {
    Q_OBJECT
public:
    using Clipboard::Clipboard;

    std::uint64_t changeCount() const override { return changeCount_; }
    void writeText(const QString& text) override
    {
        written_ << text;
        ++changeCount_;
    }

    void writeImage(const QImage& image) override
    {
        images_ << image;
        ++changeCount_;
    }
    void writeFileURLs(const QList<QUrl>& urls) override
    {
        fileURLs_ << urls;
        ++changeCount_;
    }

    // Another application took the clipboard.
    void changeElsewhere() { ++changeCount_; }
    const QStringList& writtenTexts() const { return written_; }
    const QList<QImage>& writtenImages() const { return images_; }
    const QList<QList<QUrl>>& writtenFileURLs() const { return fileURLs_; }

private:
    std::uint64_t changeCount_ = 0;
    QStringList written_;
    QList<QImage> images_;
    QList<QList<QUrl>> fileURLs_;
};

} // namespace qm
