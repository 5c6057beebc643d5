#include "platform/HttpGet.hpp"

#include "QuillmoorBuildPaths.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace qm::HttpGet {

namespace {

// The fetching program may take this much longer than its deadline to say so and end.
constexpr int endingGraceMs = 2000;
// Its line of facts, beside the body.
constexpr qint64 headBytes = 16 * 1024;

// Beside the running program; a test program finds it where the build puts it.
QString programPath()
{
    const QString beside = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(programName);
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QString::fromUtf8(BuildPaths::programDir) + u'/' + QLatin1String(programName);
}

// The program could not say how it went.
Result failure(bool timedOut = false, bool tooLarge = false)
{
    Result result;
    result.timedOut = timedOut;
    result.tooLarge = tooLarge;
    result.failed = true;
    return result;
}

// One run of the fetching program; its end is the request's.
class Fetch final : public QObject {
public:
    Fetch(const Request& request, const QString& program, std::function<void(Result)> done)
        : maxOutput_(request.maxBodyBytes + 1 + headBytes), done_(std::move(done))
    {
        // Its complaints go where the program's own go.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(&process_, &QProcess::readyReadStandardOutput, this, [this] {
            output_ += process_.readAllStandardOutput();
            if (output_.size() > maxOutput_)
                end(failure(false, true));
        });
        connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            output_ += process_.readAllStandardOutput();
            const std::optional<Result> result =
                status == QProcess::NormalExit && code == 0 ? Result::decoded(output_) : std::nullopt;
            end(result.value_or(failure()));
        });
        connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                end(failure());
        });
        guard_.setSingleShot(true);
        connect(&guard_, &QTimer::timeout, this, [this] { end(failure(true)); });
        guard_.start(request.deadlineMs + endingGraceMs);
        process_.start(program, arguments(request));
    }

    ~Fetch() override { stop(); }

private:
    void stop()
    {
        guard_.stop();
        process_.disconnect(this);
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(1000);
        }
    }

    void end(Result result)
    {
        if (!done_)
            return;
        stop();
        std::exchange(done_, {})(std::move(result));
    }

    const qint64 maxOutput_;
    std::function<void(Result)> done_;
    QProcess process_;
    QTimer guard_;
    QByteArray output_;
};

} // namespace

std::variant<std::unique_ptr<QObject>, QString> start(Request request, std::function<void(Result)> done)
{
    const QString program = programPath();
    if (!QFileInfo(program).isExecutable())
        return QStringLiteral("%1 is missing").arg(program);
    return std::make_unique<Fetch>(request, program, std::move(done));
}

} // namespace qm::HttpGet
