/*
 * Runs a recording with two threads over one shared State. The capture thread grabs a frame, gives
 * it an output time, converts it into a free slot and queues that slot; the encoder thread writes
 * the slot to the MP4 and puts it back among the free ones. The session's methods change State
 * under its mutex, while pixels are converted and encoded outside it. Ending has a fixed order:
 * mark as stopped, ask the capture thread to end, join it, close the queue, join the encoder, then
 * finish or delete the file.
 */
#include "app/Modules/ScreenRecorder/ScreenRecordingSession.hpp"

#include "app/Modules/ScreenRecorder/FfmpegLibraries.hpp"
#include "app/Modules/ScreenRecorder/H264Mp4Writer.hpp"
#include "app/Modules/ScreenRecorder/RecordingMath.hpp"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

namespace {

// Ticks per second of the output timeline: a frame lasts 20 ticks at 30 fps and 10 at 60 fps.
constexpr int timeScale = 600;

// Seconds on the monotonic clock, so setting the system time during a recording cannot bend frame
// times or the duration.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

} // namespace

// Shared with the clean-up thread of discard(), so it can outlive the session object. Where both
// mutexes are held, `lifecycle` is taken before `lock`; `lock` is never held across a join,
// because both loops need it to finish.
struct ScreenRecordingSession::State {
    State(std::unique_ptr<RecordingSource> s, QSize size, QString path, Options o)
        : source(std::move(s)), encodedSize(size), rawVideoPath(std::move(path)), options(o)
    { }

    ~State()
    {
        // The threads use this object through a raw pointer, so they must be gone before a member
        // is destroyed. The scaler is freed after the joins because the capture thread uses it
        // without a lock.
        requestEnd();
        joinThreads();
        // Set only once FFmpeg is loaded.
        if (scaler) {
            ffmpeg().sws_freeContext(scaler);
        }
    }

    // --- fixed at construction
    std::unique_ptr<RecordingSource> source;
    const QSize encodedSize;
    const QString rawVideoPath;
    const Options options;
    std::function<void(std::optional<ScreenRecordingError>)> unexpectedStop;

    // --- guarded by `lock`
    mutable std::mutex lock;
    bool isPaused = false;
    bool isStopped = false;
    std::optional<double> firstSampleTime;
    std::optional<double> pauseStartedTime; // capture time of the first frame during a pause
    // Pauses are counted twice: these capture times shift the frames on the output timeline, while
    // the wall-clock fields below give the elapsed time and the clip's duration.
    double totalPausedDuration = 0;
    std::int64_t lastAssignedTicks = 0;
    int assignedFrames = 0;
    int encodedFrames = 0;
    // 0 until start() has the file and the frames ready; a value above 0 is the sign that
    // recording has begun.
    double activeStartWallTime = 0;
    double accumulatedPausedWallTime = 0;
    std::optional<double> pauseStartedWallTime;
    std::optional<double> lastQueuedTime;
    RecordingStats stats;
    // Frames: free slots, and the queue the encoder takes them from (pts beside each).
    std::vector<int> freeSlots;
    // Never holds more entries than there are slots, since a slot must leave `freeSlots` before it
    // can be queued.
    std::vector<std::pair<int, std::int64_t>> queue;
    bool queueClosed = false;
    bool endRequested = false;
    std::optional<ScreenRecordingError> encoderError;
    std::condition_variable queueChanged;
    std::condition_variable endChanged;

    // --- owned by the threads
    std::vector<FfmpegFrame> frames;
    std::unique_ptr<H264Mp4Writer> writer;
    SwsContext* scaler = nullptr; // capture thread
    std::thread captureThread;
    std::thread encoderThread;
    // Orders start, stop and the discard's clean-up, which run on different threads.
    std::mutex lifecycle;

    void requestEnd()
    {
        // Setting the flag under the lock keeps the wake-up from being lost between the capture
        // thread's check of it and its wait.
        std::lock_guard guard(lock);
        endRequested = true;
        endChanged.notify_all();
    }

    // Needs requestEnd() first, or the join could wait on a capture thread that keeps running.
    // Capture is joined before the queue is closed; the other way round, the encoder could leave
    // while a last frame is still being converted. A second call finds nothing joinable and
    // returns.
    void joinThreads()
    {
        if (captureThread.joinable()) {
            captureThread.join();
        }
        {
            std::lock_guard guard(lock);
            queueClosed = true;
            queueChanged.notify_all();
        }
        if (encoderThread.joinable()) {
            encoderThread.join();
        }
    }

    // Marks the recording stopped; its duration without pauses.
    double prepareStop()
    {
        // A pause still open is closed here, so it does not count as recorded time. Start at 100
        // s, pause at 108 s and stop at 115 s give 15 - 7 = 8 s.
        std::lock_guard guard(lock);
        const double t = now();
        if (isPaused && pauseStartedWallTime) {
            accumulatedPausedWallTime += t - *pauseStartedWallTime;
            pauseStartedWallTime.reset();
        }
        isStopped = true;
        // Stopped before start() got as far as recording, so there is no time to report.
        if (activeStartWallTime <= 0) {
            return 0;
        }
        return std::max(0.0, t - activeStartWallTime - accumulatedPausedWallTime);
    }

    // The output time of a frame captured at `t`, or nothing when it is not recorded.
    std::optional<std::int64_t> assignTicks(double t)
    {
        // The caller holds `lock`. It also stores the returned ticks in `lastAssignedTicks`, and
        // does so only if the frame gets a slot, so a dropped frame uses up no time value.
        if (isStopped) {
            return std::nullopt;
        }
        if (isPaused) {
            if (!pauseStartedTime) {
                pauseStartedTime = t;
            }
            return std::nullopt;
        }
        // First frame after a pause: the span since the first paused frame is cut out. With the
        // first frame at 0 s, the first paused frame at 1.5 s and this one at 4 s, 2.5 s are cut
        // and the frame lands at (4 - 2.5) * 600 = 900 ticks, where the paused frame would have
        // been.
        if (pauseStartedTime) {
            const double span = t - *pauseStartedTime;
            if (span > 0) {
                totalPausedDuration += span;
            }
            pauseStartedTime.reset();
        }
        if (!firstSampleTime) {
            firstSampleTime = t;
        }
        auto ticks = static_cast<std::int64_t>(std::llround((t - *firstSampleTime - totalPausedDuration) * timeScale));
        ticks = std::max<std::int64_t>(ticks, 0);
        // Two frames may round to the same tick, or to an earlier one; moving one past the last
        // keeps the times strictly increasing.
        if (assignedFrames > 0 && ticks <= lastAssignedTicks) {
            ticks = lastAssignedTicks + 1;
        }
        return ticks;
    }

    void convert(const RecordingFrameView& view, AVFrame* frame)
    {
        // Returns the same context while the sizes stay the same and replaces it when the captured
        // window changes size, so the old pointer must not be kept.
        scaler =
            ffmpeg().sws_getCachedContext(scaler, view.size.width(), view.size.height(), AV_PIX_FMT_BGR0, encodedSize.width(),
                                 encodedSize.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) {
            return;
        }
        const std::uint8_t* planes[1] = {view.bgra};
        const int strides[1] = {view.stride};
        ffmpeg().sws_scale(scaler, planes, strides, 0, view.size.height(), frame->data, frame->linesize);
    }

    void captureLoop()
    {
        using clock = std::chrono::steady_clock;
        // At 30 fps this is about 33.3 ms; the lower bound of 1 avoids dividing by zero.
        const auto period = std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(1.0 / std::max(1, options.maxFps)));
        auto deadline = clock::now();
        RecordingFrameView view;
        for (;;) {
            {
                std::unique_lock guard(lock);
                // Waiting on the condition instead of sleeping lets a stop interrupt the pause
                // between frames. The first deadline is already due, so the first grab follows at
                // once.
                if (endChanged.wait_until(guard, deadline, [this] { return endRequested; })) {
                    return;
                }
            }
            deadline += period;
            if (deadline < clock::now()) {
                deadline = clock::now(); // late: catch up without a burst
            }
            const double grabStart = now();
            const RecordingGrab outcome = source->grab(view);
            const double grabbed = now();
            if (outcome == RecordingGrab::gone) {
                // This runs on the capture thread, so the callback must not call stop() directly:
                // stop() joins this thread. The encoder keeps waiting until the owner calls stop()
                // or discard().
                if (unexpectedStop) {
                    unexpectedStop(ScreenRecordingError::of(ScreenRecordingError::Kind::sourceGone));
                }
                return;
            }
            if (outcome == RecordingGrab::noFrame || view.size.isEmpty()) {
                continue;
            }
            int slot = -1;
            std::int64_t ticks = 0;
            {
                std::lock_guard guard(lock);
                // Called for paused frames too, since the first of them marks where the cut
                // begins.
                const auto assigned = assignTicks(grabbed);
                if (!assigned) {
                    continue;
                }
                ++stats.framesCaptured;
                stats.grabSeconds += grabbed - grabStart;
                // No slot is free because the encoder is behind. The frame is given up here rather
                // than waited for, which would delay the grabs that follow.
                if (freeSlots.empty()) {
                    ++stats.framesDropped;
                    continue;
                }
                ticks = *assigned;
                lastAssignedTicks = ticks;
                ++assignedFrames;
                // From here until it is queued the slot belongs to this thread alone, which is why
                // the conversion below needs no lock.
                slot = freeSlots.back();
                freeSlots.pop_back();
                if (lastQueuedTime) {
                    stats.longestGapSeconds = std::max(stats.longestGapSeconds, grabbed - *lastQueuedTime);
                }
                lastQueuedTime = grabbed;
            }
            const double convertStart = now();
            convert(view, frames[static_cast<std::size_t>(slot)].get());
            const double converted = now();
            std::lock_guard guard(lock);
            stats.convertSeconds += converted - convertStart;
            ++stats.framesQueued;
            queue.emplace_back(slot, ticks);
            queueChanged.notify_all();
        }
    }

    void encodeLoop()
    {
        for (;;) {
            std::pair<int, std::int64_t> item;
            {
                std::unique_lock guard(lock);
                // A closed queue is still emptied: the loop ends only when nothing is left in it,
                // so frames queued before a stop reach the file.
                queueChanged.wait(guard, [this] { return !queue.empty() || queueClosed; });
                if (queue.empty()) {
                    return;
                }
                item = queue.front();
                queue.erase(queue.begin());
            }
            const double start = now();
            std::optional<ScreenRecordingError> error;
            bool failed = false;
            {
                std::lock_guard guard(lock);
                failed = encoderError.has_value();
            }
            // After a failed write the remaining frames are taken but not written. Their slots
            // still go back, and the first error is the one stop() reports.
            if (!failed) {
                error = writer->write(frames[static_cast<std::size_t>(item.first)].get(), item.second);
            }
            const double end = now();
            std::lock_guard guard(lock);
            stats.encodeSeconds += end - start;
            if (error) {
                encoderError = error;
            } else if (!failed) {
                ++encodedFrames;
            }
            freeSlots.push_back(item.first);
        }
    }
};

ScreenRecordingSession::ScreenRecordingSession(std::unique_ptr<RecordingSource> source, QSize encodedSize,
                                               QString rawVideoPath, Options options)
    : state_(std::make_shared<State>(std::move(source), encodedSize, std::move(rawVideoPath), options))
{ }

ScreenRecordingSession::~ScreenRecordingSession()
{
    bool open = false;
    {
        // The check keeps a finished clip: discard() deletes the file even after a successful
        // stop().
        std::lock_guard guard(state_->lock);
        open = !state_->isStopped;
    }
    if (open) {
        discard();
    }
}

std::optional<ScreenRecordingError> ScreenRecordingSession::start()
{
    State& s = *state_;
    // Held until the threads run, so a stop() or discard() arriving meanwhile waits and then finds
    // them joinable. A second call on a running session does nothing.
    std::lock_guard order(s.lifecycle);
    {
        std::lock_guard guard(s.lock);
        if (s.isStopped || s.activeStartWallTime > 0) {
            return std::nullopt; // stopped or discarded before it could start: nothing to open
        }
    }
    QFile::remove(s.rawVideoPath);
    H264WriterSettings settings;
    settings.size = s.encodedSize;
    settings.bitrate = RecordingMath::recordingBitrate(s.encodedSize);
    settings.timeBaseDenominator = timeScale;
    settings.expectedFps = s.options.maxFps;
    settings.preset = s.options.preset;
    settings.x264Params = s.options.x264Params;
    auto opened = H264Mp4Writer::open(s.rawVideoPath, settings);
    if (auto* problem = std::get_if<ScreenRecordingError>(&opened)) {
        QFile::remove(s.rawVideoPath);
        return *problem;
    }
    s.writer = std::move(std::get<std::unique_ptr<H264Mp4Writer>>(opened));
    // Files of a recording are the user's alone.
    QFile::setPermissions(s.rawVideoPath, QFile::ReadOwner | QFile::WriteOwner);
    // The pool is complete before either thread exists, because both index `frames` without a
    // lock; the vector must not grow after that.
    for (int i = 0; i < std::max(1, s.options.queueDepth); ++i) {
        FfmpegFrame frame(ffmpeg().av_frame_alloc());
        if (!frame) {
            return ScreenRecordingError::failedToCreateWriter();
        }
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = s.encodedSize.width();
        frame->height = s.encodedSize.height();
        if (ffmpeg().av_frame_get_buffer(frame.get(), 0) < 0) {
            return ScreenRecordingError::failedToCreateWriter();
        }
        s.frames.push_back(std::move(frame));
        s.freeSlots.push_back(i);
    }
    s.queue.reserve(s.frames.size());
    // Copied before the capture thread starts; setting the session's callback later has no effect
    // on this recording.
    s.unexpectedStop = onUnexpectedStop;
    {
        std::lock_guard guard(s.lock);
        s.activeStartWallTime = now();
    }
    // A raw pointer, not a shared one: if a thread held the last reference, the destructor would
    // run on that thread and try to join it.
    State* raw = state_.get();
    s.encoderThread = std::thread([raw] { raw->encodeLoop(); });
    s.captureThread = std::thread([raw] { raw->captureLoop(); });
    return std::nullopt;
}

std::variant<RecordedClipInfo, ScreenRecordingError> ScreenRecordingSession::stop()
{
    State& s = *state_;
    // Taken before waiting for `lifecycle` and the joins, so draining the encoder does not
    // lengthen the clip. It also turns away frames grabbed from now on.
    const double duration = s.prepareStop();
    std::lock_guard order(s.lifecycle);
    s.requestEnd();
    s.joinThreads();
    int frameCount = 0;
    std::optional<ScreenRecordingError> encoderError;
    {
        std::lock_guard guard(s.lock);
        frameCount = s.encodedFrames;
        encoderError = s.encoderError;
    }
    if (!s.writer || frameCount == 0) {
        s.writer.reset();
        QFile::remove(s.rawVideoPath);
        return ScreenRecordingError::noFramesCaptured();
    }
    if (!encoderError) {
        encoderError = s.writer->finish();
    }
    s.writer.reset();
    if (encoderError) {
        QFile::remove(s.rawVideoPath);
        return *encoderError;
    }
    // A very short recording is reported as 0.1 s, so the duration is never zero.
    return RecordedClipInfo{s.rawVideoPath, std::max(duration, 0.1), frameCount, s.encodedSize};
}

void ScreenRecordingSession::discard()
{
    // Marking it stopped first makes a start() that has not yet begun return without opening the
    // file. The detached thread holds its own reference to State and waits there for a start()
    // under way.
    state_->prepareStop();
    state_->requestEnd();
    std::thread([state = state_] {
        std::lock_guard order(state->lifecycle);
        state->joinThreads();
        state->writer.reset();
        QFile::remove(state->rawVideoPath);
    }).detach();
}

void ScreenRecordingSession::setPaused(bool paused)
{
    State& s = *state_;
    std::lock_guard guard(s.lock);
    if (s.isStopped || s.isPaused == paused) {
        return;
    }
    s.isPaused = paused;
    const double t = now();
    if (paused) {
        s.pauseStartedWallTime = t;
        // The next frame grabbed sets the start of this pause on the capture clock.
        s.pauseStartedTime.reset();
    } else if (s.pauseStartedWallTime) {
        s.accumulatedPausedWallTime += t - *s.pauseStartedWallTime;
        s.pauseStartedWallTime.reset();
    }
}

bool ScreenRecordingSession::isPaused() const
{
    std::lock_guard guard(state_->lock);
    return state_->isPaused;
}

double ScreenRecordingSession::currentElapsedSeconds() const
{
    const State& s = *state_;
    std::lock_guard guard(s.lock);
    if (s.activeStartWallTime <= 0) {
        return 0;
    }
    const double t = now();
    double elapsed = t - s.activeStartWallTime - s.accumulatedPausedWallTime;
    // Takes off the pause still running, so the value stands still meanwhile: started at 100 s and
    // paused at 110 s, it reads 10 at 115 s and at 120 s.
    if (s.pauseStartedWallTime) {
        elapsed -= t - *s.pauseStartedWallTime;
    }
    return std::max(0.0, elapsed);
}

bool ScreenRecordingSession::hasCapturedFrames() const
{
    std::lock_guard guard(state_->lock);
    // True once a frame has been given a slot, which is before it is encoded.
    return state_->assignedFrames > 0;
}

QSize ScreenRecordingSession::encodedSize() const { return state_->encodedSize; }

const QString& ScreenRecordingSession::rawVideoPath() const { return state_->rawVideoPath; }

RecordingStats ScreenRecordingSession::stats() const
{
    std::lock_guard guard(state_->lock);
    return state_->stats;
}

} // namespace qm
