#pragma once

#include "platform/PermissionProbe.hpp"

#include <optional>

namespace qm {

class X11PermissionProbe final : public PermissionProbe {
public:
    PermissionStatus accessibility() const override;
    PermissionStatus screenRecording() const override;

    // What both lack when this is no X11 session; none for an X11 session.
    static std::optional<PermissionStatus> sessionProblem();
};

} // namespace qm
