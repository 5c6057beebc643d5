#pragma once

#include <QIdentityProxyModel>
#include <QLocale>

namespace qm {

// A file dialog's list with its sizes and dates written the way the UI language writes
// them; Qt's own model writes them in the system's language.
class LocalizedFileColumns final : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit LocalizedFileColumns(QLocale locale, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QLocale locale_;
};

} // namespace qm
