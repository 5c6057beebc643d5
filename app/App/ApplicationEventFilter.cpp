/*
 * Keeps an event filter on the application object from construction to destruction.
 */
#include "app/App/ApplicationEventFilter.hpp"

#include <QCoreApplication>

namespace qm {

ApplicationEventFilter::ApplicationEventFilter(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ApplicationEventFilter::~ApplicationEventFilter()
{
    // The instance is null once the application object is gone, leaving nothing to detach from.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

} // namespace qm
