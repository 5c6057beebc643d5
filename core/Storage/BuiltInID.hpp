#pragma once

#include <QString>
#include <QUuid>

namespace qm::BuiltInID {

// The identifier of a built-in record (a default preset, link, snippet...). The same on
// every load, so a default that was never saved keeps its identity across reloads:
// registrations and palette rows made from it stay valid.
QUuid make(const QString& kind, const QString& name);

} // namespace qm::BuiltInID
