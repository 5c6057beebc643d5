#pragma once

#include "platform/PermissionProbe.hpp"

namespace qm {

class X11PermissionProbe final : public PermissionProbe {
public:
    PermissionStatus accessibility() const override;
    PermissionStatus screenRecording() const override;

    // The reason shared by both when this is no X11 session; empty for an X11 session.
    static QString sessionProblem();
};

} // namespace qm
