#include "core/Storage/BuiltInID.hpp"

namespace qm::BuiltInID {

QUuid make(const QString& kind, const QString& name)
{
    // A fixed namespace of our own for name-based (version 5) identifiers.
    static const QUuid space(QStringLiteral("{6f1d3c2a-8b4e-4f7a-9c55-2e0d4b7a91c3}"));
    return QUuid::createUuidV5(space, kind + QLatin1Char(':') + name);
}

} // namespace qm::BuiltInID
