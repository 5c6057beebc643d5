#pragma once

#include "app/Modules/Clipboard/ClipboardRecorder.hpp"

#include <QCoreApplication>

namespace qm::test {

// Until the clipboard history's recorder has done all that was asked of it and its answers
// have reached the store (an answer may ask for another read).
inline void settleClipboardHistory(ClipboardRecorder& recorder)
{
    while (!recorder.isAnswered()) {
        recorder.waitForDone();
        QCoreApplication::processEvents();
    }
}

} // namespace qm::test
