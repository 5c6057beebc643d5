/*
 * Checks opening a shared library at run time, looking up its functions and loading a set of them
 * on demand. Opening gives either the library or a message, and a required function that is
 * missing leaves an error on the library. The lazy test drives loadCosine through two globals, one
 * choosing the library and one counting the attempts.
 */
#include "platform/SharedLibrary.hpp"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// libm is in every process: opening it again costs nothing.
constexpr const char* kPresent = "libm.so.6";

TEST(SharedLibrary, ResolvesFunctionsAndNamesTheLibraryAndWhatItLacks)
{
    auto opened = SharedLibrary::open(QString::fromLatin1(kPresent));
    // The message is evaluated only when the assertion fails, which is when the variant holds the
    // text and std::get<QString> cannot throw.
    ASSERT_TRUE(std::holds_alternative<SharedLibrary>(opened)) << std::get<QString>(opened).toStdString();
    SharedLibrary library = std::move(std::get<SharedLibrary>(opened));
    double (*cosine)(double) = nullptr;
    library.resolve(cosine, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_FALSE(library.error());

    EXPECT_EQ(library.find<void()>("qm_no_such_function"), nullptr);
    EXPECT_FALSE(library.error()) << "an optional function that is missing is no error";

    // Unlike find, resolve treats a missing function as required: the pointer stays null and the
    // library keeps an error naming both itself and the function.
    void (*missing)() = nullptr;
    library.resolve(missing, "qm_no_such_function");
    EXPECT_EQ(missing, nullptr);
    const QString error = library.error().value_or(QString());
    EXPECT_TRUE(error.contains(QLatin1String(kPresent))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("qm_no_such_function"))) << error.toStdString();
}

TEST(SharedLibrary, ALibraryThatIsNotThereIsNamed)
{
    const auto opened = SharedLibrary::open(QStringLiteral("libqm-not-installed.so.7"));
    ASSERT_TRUE(std::holds_alternative<QString>(opened));
    EXPECT_TRUE(std::get<QString>(opened).contains(QLatin1String("libqm-not-installed.so.7")))
        << std::get<QString>(opened).toStdString();
}

struct Cosine {
    double (*cos)(double) = nullptr;
};

// The library the next load opens; a test changes it to make loads fail or succeed.
QString nextLibrary;
// Counts failed loads too and is not reset, so the expected 0 and 2 need this test to be the first
// user of loadCosine in the process.
int loads = 0;

// Returns a message on failure and nothing on success. The library is moved into the caller's list
// before its function is resolved, so the error is read from the stored object, not the moved-from
// one.
std::optional<QString> loadCosine(std::vector<SharedLibrary>& libraries, Cosine& functions)
{
    ++loads;
    auto opened = SharedLibrary::open(nextLibrary);
    if (auto* problem = std::get_if<QString>(&opened))
        return *problem;
    libraries.push_back(std::move(std::get<SharedLibrary>(opened)));
    libraries.back().resolve(functions.cos, "cos");
    return libraries.back().error();
}

TEST(LazyLibraryFunctions, LoadsOnFirstUseTriesAgainAfterAFailureAndThenKeepsThem)
{
    LazyLibraryFunctions<Cosine> lazy(&loadCosine);
    EXPECT_EQ(loads, 0) << "nothing is loaded before the first use";

    nextLibrary = QStringLiteral("libqm-not-installed.so.7");
    const auto failed = lazy.load();
    ASSERT_TRUE(std::holds_alternative<QString>(failed));
    EXPECT_TRUE(std::get<QString>(failed).contains(nextLibrary));

    nextLibrary = QString::fromLatin1(kPresent);
    const auto loaded = lazy.load();
    ASSERT_TRUE(std::holds_alternative<const Cosine*>(loaded)) << "a failure is tried again";
    EXPECT_EQ(std::get<const Cosine*>(loaded)->cos(0.0), 1.0);
    EXPECT_EQ(lazy.functions().cos(0.0), 1.0);

    nextLibrary = QStringLiteral("libqm-not-installed.so.7");
    // A further load would now fail, and std::get would throw. Getting the same pointer, with the
    // count still at one failure plus one success, shows the loader was not called again.
    EXPECT_EQ(std::get<const Cosine*>(lazy.load()), std::get<const Cosine*>(loaded)) << "loaded once, then kept";
    EXPECT_EQ(loads, 2);
}

} // namespace
