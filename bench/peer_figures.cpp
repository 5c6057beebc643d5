// One run of one tray program for bench/peers.sh, on the current X display (which must
// have a system tray): starts the program, and prints one line of figures:
//   start_ms    exec until its first tray icon is viewable (from the X server's events)
//   libs        shared libraries mapped at that moment (/proc/<pid>/maps)
//   rss_mb      resident memory <rss-at> seconds after exec; tree_mb with its child processes
//   threads     its threads then
//   wakeups     context switches per second over the following <idle> seconds, all threads
//   cpu_pct     CPU over that window, percent of one core
//   second_ms   (with --second) then a second start of the same command until it exits
//   term_ms     SIGTERM until the process is gone, sent once it is idle again (what the
//               second start asked of it is done)
// usage: peer_figures [--second] <rss-at-s> <idle-s> <program> [args...]
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point begin) { return std::chrono::duration<double, std::milli>(Clock::now() - begin).count(); }

pid_t launch(char** argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(126);
        execvp(argv[0], argv);
        _exit(127);
    }
    return pid;
}

bool hasTray(Display* display)
{
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != 0;
}

// A tray icon is an XEmbed client: a window with _XEMBED_INFO the tray host took in.
bool isEmbedClient(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
    if (XGetWindowProperty(display, window, info, 0, 2, False, AnyPropertyType, &type, &format, &count, &after, &data)
        != Success)
        return false;
    if (data)
        XFree(data);
    return type != 0;
}

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// Milliseconds from `begin` until a window moved into the tray is viewable; < 0 on time-out.
double waitForTrayIcon(Display* display, Clock::time_point begin, pid_t pid)
{
    std::vector<Window> candidates;
    while (msSince(begin) < 15000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ReparentNotify && event.xreparent.parent != DefaultRootWindow(display)
                && isEmbedClient(display, event.xreparent.window))
                candidates.push_back(event.xreparent.window);
        }
        for (Window window : candidates) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
                return msSince(begin);
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long statusField(const std::string& status, const std::string& key)
{
    const auto at = status.find(key + ":");
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + key.size() + 1);
}

int mappedLibraries(pid_t pid)
{
    std::set<std::string> libraries;
    std::istringstream maps(slurp("/proc/" + std::to_string(pid) + "/maps"));
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            libraries.insert(line.substr(slash));
    }
    return static_cast<int>(libraries.size());
}

std::vector<std::string> taskIds(pid_t pid)
{
    std::vector<std::string> ids;
    if (DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ids.emplace_back(entry->d_name);
        closedir(dir);
    }
    return ids;
}

// Context switches of the threads alive now: /proc/<pid>/status counts the main thread's
// alone.
long contextSwitches(pid_t pid)
{
    long total = 0;
    for (const auto& id : taskIds(pid)) {
        const std::string status = slurp("/proc/" + std::to_string(pid) + "/task/" + id + "/status");
        total += statusField(status, "voluntary_ctxt_switches") + statusField(status, "nonvoluntary_ctxt_switches");
    }
    return total;
}

double cpuSeconds(pid_t pid)
{
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0, cutime = 0, cstime = 0;
    for (int i = 3; i <= 17 && fields >> field; ++i) {
        if (i == 14)
            utime = std::atol(field.c_str());
        else if (i == 15)
            stime = std::atol(field.c_str());
        else if (i == 16)
            cutime = std::atol(field.c_str());
        else if (i == 17)
            cstime = std::atol(field.c_str());
    }
    return static_cast<double>(utime + stime + cutime + cstime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process and its descendants, resident kilobytes.
long treeRssKb(pid_t pid)
{
    long total = statusField(slurp("/proc/" + std::to_string(pid) + "/status"), "VmRSS");
    std::istringstream children(slurp("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
    for (pid_t child = 0; children >> child;)
        total += treeRssKb(child);
    return total;
}

void sleepUntil(Clock::time_point when) { std::this_thread::sleep_until(when); }

// Until the process has used no CPU for a while (at most a few seconds).
void waitUntilIdle(pid_t pid)
{
    const auto giveUp = Clock::now() + std::chrono::seconds(3);
    double last = cpuSeconds(pid);
    auto quietSince = Clock::now();
    while (Clock::now() < giveUp && Clock::now() - quietSince < std::chrono::milliseconds(150)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (const double now = cpuSeconds(pid); now != last) {
            last = now;
            quietSince = Clock::now();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    const bool second = argc > 1 && std::strcmp(argv[1], "--second") == 0;
    if (second)
        ++first;
    if (argc - first < 3) {
        std::fprintf(stderr, "usage: %s [--second] <rss-at-s> <idle-s> <program> [args...]\n", argv[0]);
        return 2;
    }
    const double rssAt = std::atof(argv[first]);
    const double idle = std::atof(argv[first + 1]);
    char** command = argv + first + 2;

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXErrors);
    if (!hasTray(display)) {
        std::fprintf(stderr, "no system tray on this display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);

    const auto begin = Clock::now();
    const pid_t pid = launch(command);
    const double startMs = waitForTrayIcon(display, begin, pid);
    if (startMs < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::fprintf(stderr, "%s: no tray icon\n", command[0]);
        return 1;
    }
    const int libraries = mappedLibraries(pid);

    sleepUntil(begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(rssAt)));
    const std::string status = slurp("/proc/" + std::to_string(pid) + "/status");
    const double rssMb = static_cast<double>(statusField(status, "VmRSS")) / 1024;
    const double treeMb = static_cast<double>(treeRssKb(pid)) / 1024;
    const long threads = statusField(status, "Threads");

    const long switches0 = contextSwitches(pid);
    const double cpu0 = cpuSeconds(pid);
    const auto idleBegin = Clock::now();
    sleepUntil(idleBegin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(idle)));
    const long switches1 = contextSwitches(pid);
    const double cpu1 = cpuSeconds(pid);
    const double idleS = msSince(idleBegin) / 1000;

    // After the idle window: what the first one does when handed over is not idle.
    double secondMs = -1;
    if (second) {
        const auto secondBegin = Clock::now();
        const pid_t other = launch(command);
        waitpid(other, nullptr, 0);
        secondMs = msSince(secondBegin);
    }

    waitUntilIdle(pid);
    const auto termBegin = Clock::now();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    const double termMs = msSince(termBegin);
    XCloseDisplay(display);

    std::printf("start_ms=%.1f libs=%d rss_mb=%.1f tree_mb=%.1f threads=%ld wakeups=%.2f cpu_pct=%.3f", startMs,
                libraries, rssMb, treeMb, threads, static_cast<double>(std::max(0L, switches1 - switches0)) / idleS,
                100 * (cpu1 - cpu0) / idleS);
    if (second)
        std::printf(" second_ms=%.1f", secondMs);
    std::printf(" term_ms=%.1f\n", termMs);
    return 0;
}
