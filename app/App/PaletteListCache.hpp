#pragma once

#include "core/I18n/AppLanguage.hpp"

#include <memory>

namespace qm {

// What a module made for the palette over one of its lists (the rows listed, the texts
// they are found by), handed to every query while the list and the language stay the same
// and a palette holds it; once no palette rows hold it, it is gone, and the next palette
// makes it again. `T` keeps a copy of the list, so the list's data cannot move while the
// cache names it.
template <class T>
class PaletteListCache {
public:
    // The held value for `list` (the list's data) in `language`, else a new one by `make`.
    template <class Make>
    std::shared_ptr<const T> get(const void* list, AppLanguage language, Make make)
    {
        std::shared_ptr<const T> held = held_.lock();
        if (!held || list != list_ || language != language_) {
            held = make();
            held_ = held;
            list_ = list;
            language_ = language;
        }
        return held;
    }

private:
    std::weak_ptr<const T> held_;
    const void* list_ = nullptr;
    AppLanguage language_ = AppLanguage::en;
};

} // namespace qm
