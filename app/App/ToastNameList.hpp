#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qm {

class LocalizationManager;

namespace ToastNameList {

// A toast's message that names several things ("A, B and C"), listed the UI language's
// way: as many of the first names as leave the whole message within the toast's lines,
// the others counted ("A, B and 4 more"); a first name too long on its own is shortened
// in its middle. `sentence` puts the list into the message.
QString message(const QStringList& names, const LocalizationManager& texts,
                const std::function<QString(const QString& list)>& sentence);

} // namespace ToastNameList

} // namespace qm
