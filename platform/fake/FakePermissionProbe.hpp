#pragma once

#include "platform/PermissionProbe.hpp"

namespace qm {

class FakePermissionProbe final : public PermissionProbe {
public:
    PermissionStatus accessibility() const override
    {
        ++accessibilityQueries_;
        return accessibility_;
    }
    PermissionStatus screenRecording() const override
    {
        ++screenRecordingQueries_;
        return screenRecording_;
    }

    void setAccessibility(PermissionStatus status) { accessibility_ = std::move(status); }
    void setScreenRecording(PermissionStatus status) { screenRecording_ = std::move(status); }
    int accessibilityQueries() const { return accessibilityQueries_; }
    int screenRecordingQueries() const { return screenRecordingQueries_; }

private:
    PermissionStatus accessibility_{false, QStringLiteral("Not granted in the test.")};
    PermissionStatus screenRecording_{false, QStringLiteral("Not granted in the test.")};
    mutable int accessibilityQueries_ = 0;
    mutable int screenRecordingQueries_ = 0;
};

} // namespace qm
