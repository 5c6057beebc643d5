#pragma once

#include <QObject>

namespace qm {

// An object that sees every event of the application, before the object it is for, for as
// long as it exists (the application's event filter).
class ApplicationEventFilter : public QObject {
    Q_OBJECT
public:
    explicit ApplicationEventFilter(QObject* parent = nullptr);
    ~ApplicationEventFilter() override;
};

} // namespace qm
