#pragma once

#include "platform/SecureInputProbe.hpp"

namespace qm {

// In memory: a test says whether another program holds the keyboard, and whether the
// cheap hint has noticed it yet.
class FakeSecureInputProbe final : public SecureInputProbe {
public:
    bool isSecureInputLikely() override { return secure_ && hinted_; }
    bool isSecureInputActive() override
    {
        ++confirmations_;
        return secure_;
    }

    // `hinted` false: only the real check sees it (a grab without focus events).
    void setSecure(bool secure, bool hinted = true)
    {
        secure_ = secure;
        hinted_ = hinted;
    }
    int confirmations() const { return confirmations_; }

private:
    bool secure_ = false;
    bool hinted_ = true;
    int confirmations_ = 0;
};

} // namespace qm
