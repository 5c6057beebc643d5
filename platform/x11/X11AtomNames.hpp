#pragma once

#include <QHash>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace qm::x11 {

// The names of atoms, asked of the server and kept for the next time, no more than
// `capacity` of them: owners offer the same few targets again and again, but a hostile
// one may offer a million.
class X11AtomNames {
public:
    X11AtomNames(xcb_connection_t* xcb, qsizetype capacity) : xcb_(xcb), capacity_(capacity) { }

    // Each atom's name (empty for an atom the server does not know), asked for in batches,
    // one round trip each, the deadline looked at between them; nullopt once it has passed.
    std::optional<QStringList> names(const std::vector<xcb_atom_t>& atoms,
                                     std::chrono::steady_clock::time_point deadline);

private:
    xcb_connection_t* xcb_;
    qsizetype capacity_;
    QHash<xcb_atom_t, QString> known_;
};

} // namespace qm::x11
