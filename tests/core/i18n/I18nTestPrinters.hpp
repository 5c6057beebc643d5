#pragma once

#include "core/I18n/AppLanguage.hpp"

#include <ostream>

namespace qm {

// Failure messages show "zh-Hant" instead of a byte dump.
inline void PrintTo(AppLanguage language, std::ostream* out) { *out << rawValue(language).toStdString(); }

} // namespace qm
