#pragma once

namespace qm {

// Whether the keyboard is in another program's exclusive hands, as it is while a screen
// locker, a pinentry dialog or some password prompts hold an active keyboard grab. X11
// has no "secure input" flag: a password field that takes no grab is not seen. Grabs
// held by our own windows do not count. Main thread only.
class SecureInputProbe {
public:
    virtual ~SecureInputProbe() = default;

    // Cheap enough for every key: what the focus changes seen so far say (now and then
    // checked against the server, so that a missed end of a grab does not stick).
    virtual bool isSecureInputLikely() = 0;
    // Asks the X server now (a round trip, and a brief grab of our own when nobody else
    // holds one); for the moment a decision hangs on it.
    virtual bool isSecureInputActive() = 0;
};

} // namespace qm
