#pragma once

#include "platform/FileDialogs.hpp"

#include <QList>
#include <deque>

namespace qm {

// Answers each dialog with the next queued answer (nullopt = cancelled; an empty queue
// cancels) and keeps every request for inspection.
class FakeFileDialogs final : public FileDialogs {
public:
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> openAnswers;
    QList<SaveFileRequest> saveRequests;
    QList<OpenFileRequest> openRequests;

    std::optional<QString> chooseSaveLocation(const SaveFileRequest& request) override
    {
        saveRequests.append(request);
        return next(saveAnswers);
    }
    std::optional<QString> chooseFileToOpen(const OpenFileRequest& request) override
    {
        openRequests.append(request);
        return next(openAnswers);
    }

private:
    static std::optional<QString> next(std::deque<std::optional<QString>>& answers)
    {
        std::optional<QString> answer;
        if (!answers.empty()) {
            answer.swap(answers.front());
            answers.pop_front();
        }
        return answer;
    }
};

} // namespace qm
