#pragma once

#include <QSize>
#include <QString>

namespace qm {

// A finished temporary recording: H.264 High in MP4, video only.
struct RecordedClipInfo {
    QString rawVideoPath;
    double durationSeconds = 0; // without paused time, at least 0.1
    int frameCount = 0;
    QSize pixelSize; // each side even and at least 16
};

} // namespace qm
