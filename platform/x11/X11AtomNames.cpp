/*
 * Turns X atoms into their names, answering from a cache kept across calls and asking the server,
 * in batches, only for the rest. The result matches the input index for index.
 */
#include "platform/x11/X11AtomNames.hpp"
#include "platform/x11/XcbReply.hpp"

#include <algorithm>
#include <cstdlib>

namespace qm::x11 {

std::optional<QStringList> X11AtomNames::names(const std::vector<xcb_atom_t>& atoms,
                                               std::chrono::steady_clock::time_point deadline)
{
    QStringList out(static_cast<qsizetype>(atoms.size()));
    // Positions in `atoms`, so that each reply finds its slot; an unknown atom listed twice is
    // asked for twice.
    std::vector<std::size_t> unknown;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        if (const auto it = known_.constFind(atoms[i]); it != known_.constEnd()) {
            out[static_cast<qsizetype>(i)] = *it;
        } else {
            unknown.push_back(i);
        }
    }
    // A bound, not a measure of use: the next copies' names are asked for again.
    if (known_.size() + static_cast<qsizetype>(unknown.size()) > capacity_) {
        known_.clear();
    }
    constexpr std::size_t batch = 256;
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    for (std::size_t first = 0; first < unknown.size(); first += batch) {
        // Checked only between batches: one already sent is read to its end, and its names stay
        // cached even when the call gives up.
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        const std::size_t end = std::min(unknown.size(), first + batch);
        cookies.clear();
        for (std::size_t k = first; k < end; ++k) {
            // All sent before any reply is awaited, sparing a round trip per name: 600 unknown
            // atoms go as 256, 256 and 88.
            cookies.push_back(xcb_get_atom_name(xcb_, atoms[unknown[k]]));
        }
        for (std::size_t k = first; k < end; ++k) {
            xcb_generic_error_t* error = nullptr; // an atom the server does not know
            Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(xcb_, cookies[k - first], &error));
            std::free(error);
            if (!reply) {
                // Its slot stays an empty string, and with nothing cached the next call asks
                // again.
                continue;
            }
            const QString name =
                QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
            known_.insert(atoms[unknown[k]], name);
            out[static_cast<qsizetype>(unknown[k])] = name;
        }
    }
    return out;
}

} // namespace qm::x11
