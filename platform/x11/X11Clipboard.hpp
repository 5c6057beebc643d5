#pragma once

#include "platform/Clipboard.hpp"

#include <functional>

class QClipboard;

namespace qm {

// The CLIPBOARD selection through QClipboard; Qt reports owner changes (XFixes).
class X11Clipboard final : public Clipboard {
    Q_OBJECT
public:
    explicit X11Clipboard(QObject* parent = nullptr);

    std::uint64_t changeCount() const override { return changeCount_; }
    void writeText(const QString& text) override;
    void writeImage(const QImage& image) override;
    void writeFileURLs(const QList<QUrl>& urls) override;

private:
    void write(const std::function<void(QClipboard&)>& put);

    std::uint64_t changeCount_ = 0;
};

} // namespace qm
