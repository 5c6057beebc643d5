#pragma once

namespace qm {

// Lets one module keep its next clipboard write out of the clipboard history kept by
// another: text expansion puts the user's earlier clipboard back, and that restore must
// not be recorded. The history's poll takes the mark with the next change it sees.
// Main thread only.
class ClipboardCaptureGate {
public:
    void suppressNextChange() { suppressed_ = true; }
    // Whether the change just seen is to be skipped; clears the mark.
    bool takeSuppression()
    {
        const bool was = suppressed_;
        suppressed_ = false;
        return was;
    }
    bool isSuppressing() const { return suppressed_; }

private:
    bool suppressed_ = false;
};

} // namespace qm
