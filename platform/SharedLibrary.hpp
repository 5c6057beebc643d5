#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace qm {

// A shared library opened when a feature first needs it (dlopen), so that a heavy
// library (video codecs, text recognition) costs nothing at start. Closed with its owner.
class SharedLibrary {
public:
    // By file name ("libavcodec.so.59"), searched as the dynamic linker does; else the
    // reason, naming the library.
    static std::variant<SharedLibrary, QString> open(const QString& fileName);
    // Opens it into `libraries`, as the loaders of LazyLibraryFunctions keep them: the one
    // opened, or the reason.
    static std::variant<SharedLibrary*, QString> openInto(std::vector<SharedLibrary>& libraries,
                                                          const QString& fileName);

    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    // Points `slot` at the named function, or at nothing; error() then names it.
    template <typename Function> void resolve(Function*& slot, const char* name)
    {
        slot = reinterpret_cast<Function*>(address(name));
        if (!slot)
            missing_ << QString::fromLatin1(name);
    }
    // The named function if the library or one it needs has it; no error when not.
    template <typename Function> Function* find(const char* name) const
    {
        return reinterpret_cast<Function*>(address(name));
    }
    // "<library> lacks <name>, <name>" after a resolve() that found nothing.
    std::optional<QString> error() const;
    const QString& fileName() const { return fileName_; }

private:
    SharedLibrary(void* handle, QString fileName);
    void* address(const char* name) const;

    void* handle_ = nullptr;
    QString fileName_;
    QStringList missing_;
};

// A table of library functions loaded by its first user and kept for the life of the
// process. `load` opens the libraries (into the list given) and fills the table, or says
// why it cannot; after a failure the next user tries again, so installing the missing
// package mends it without a restart. Any thread.
template <typename Functions> class LazyLibraryFunctions {
public:
    using Loader = std::optional<QString> (*)(std::vector<SharedLibrary>& libraries, Functions& functions);
    explicit LazyLibraryFunctions(Loader load) : load_(load) { }

    std::variant<const Functions*, QString> load()
    {
        if (const Functions* loaded = ready_.load(std::memory_order_acquire))
            return loaded;
        std::lock_guard guard(lock_);
        if (const Functions* loaded = ready_.load(std::memory_order_relaxed))
            return loaded;
        if (auto problem = load_(libraries_, functions_)) {
            libraries_.clear();
            functions_ = Functions{};
            return *problem;
        }
        ready_.store(&functions_, std::memory_order_release);
        return &functions_;
    }

    // Only after load() succeeded.
    const Functions& functions() const
    {
        const Functions* loaded = ready_.load(std::memory_order_acquire);
        Q_ASSERT(loaded);
        return *loaded;
    }

private:
    Loader load_;
    std::mutex lock_;
    std::vector<SharedLibrary> libraries_;
    Functions functions_;
    std::atomic<const Functions*> ready_{nullptr};
};

} // namespace qm
