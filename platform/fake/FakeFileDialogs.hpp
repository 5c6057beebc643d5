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
    std::deque<std::optional<QStringList>> openItemsAnswers;
    QList<SaveFileRequest> saveRequests;
    QList<OpenFileRequest> openRequests;
    QList<OpenItemsRequest> openItemsRequests;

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

    std::optional<QStringList> chooseItemsToOpen(const OpenItemsRequest& request) override
    {
        openItemsRequests.append(request);
        return next(openItemsAnswers);
    }

private:
    template <typename T> static std::optional<T> next(std::deque<std::optional<T>>& answers)
    {
        std::optional<T> answer;
        if (!answers.empty()) {
            answer.swap(answers.front());
            answers.pop_front();
        }
        return answer;
    }
};

} // namespace qm
