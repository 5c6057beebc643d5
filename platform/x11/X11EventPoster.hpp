#pragma once

#include "platform/EventPoster.hpp"
#include "platform/x11/X11Connection.hpp"

#include <optional>

namespace qm {

// Keys through XTest on Qt's connection, mapped on the keyboard layout of the moment.
class X11EventPoster final : public EventPoster {
    Q_OBJECT
public:
    explicit X11EventPoster(QObject* parent = nullptr);

    bool isAvailable() const override;
    PasteChord focusedPasteChord() const override;
    bool postPaste(PasteChord chord) override;
    bool postBackspaces(int count) override;

private:
    // Posts `chord` (keysyms) `repeat` times with the held modifiers let go around it.
    bool postChord(const std::vector<std::uint32_t>& keysyms, int repeat);
    std::vector<std::uint32_t> heldModifiers() const;

    std::optional<x11::Connection> connection_;
    bool hasXTest_ = false;
};

} // namespace qm
