#pragma once

// Client windows by WM_CLASS, for programs that set no _NET_WM_PID (xlogo), and ending
// those programs through the X server. Include after TesselE2E.hpp (Xlib).

#include <cstring>
#include <vector>

namespace qm::e2e {

// The client windows of a WM_CLASS.
inline std::vector<Window> windowsOfClass(const OtherClient& x, const char* wmClass)
{
    std::vector<Window> found;
    for (Window w : x.windowList(x.root(), "_NET_CLIENT_LIST")) {
        XClassHint hint{};
        if (XGetClassHint(x.display(), w, &hint)) {
            if (hint.res_class && std::strcmp(hint.res_class, wmClass) == 0)
                found.push_back(w);
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    return found;
}

// Ends, at the end of a test, every client with a window of the class (XKillClient: the
// programs started from the desktop are no children of the test).
class ClassKiller {
public:
    ClassKiller(const OtherClient& x, const char* wmClass) : x_(x), class_(wmClass) { }
    ~ClassKiller()
    {
        for (Window w : windowsOfClass(x_, class_))
            XKillClient(x_.display(), w);
        XSync(x_.display(), False);
        waitUntil([&] { return windowsOfClass(x_, class_).empty(); });
    }
    ClassKiller(const ClassKiller&) = delete;
    ClassKiller& operator=(const ClassKiller&) = delete;

private:
    const OtherClient& x_;
    const char* class_;
};

} // namespace qm::e2e
