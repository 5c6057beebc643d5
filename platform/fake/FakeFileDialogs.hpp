#pragma once

#include "platform/FileDialogs.hpp"

#include <QList>
#include <QStringList>
#include <deque>

namespace qm {

// Answers each dialog with the next queued answer (nullopt = cancelled; an empty queue
// cancels) and keeps every request for inspection.
class FakeFileDialogs final : public FileDialogs {
public:
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> openAnswers; // one file, and folders
    std::deque<std::optional<QStringList>> openManyAnswers;
    std::deque<std::optional<QStringList>> openItemsAnswers;
    std::deque<std::optional<QStringList>> applicationAnswers;
    QList<SaveFileRequest> saveRequests;
    QList<OpenFileRequest> openRequests; // every file and folder dialog
    QList<OpenItemsRequest> openItemsRequests;
    QList<ApplicationChoiceRequest> applicationRequests;

    // A typed name ends in the required suffix, as the real dialog makes it.
    std::optional<QString> chooseSaveLocation(const SaveFileRequest& request) override
    {
        saveRequests.append(request);
        std::optional<QString> answer = next(saveAnswers);
        if (answer && !answer->isEmpty()) {
            *answer = request.withRequiredSuffix(*answer);
        }
        return answer;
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
    std::optional<QStringList> chooseFilesToOpen(const OpenFileRequest& request) override
    {
        openRequests.append(request);
        return next(openManyAnswers);
    }
    std::optional<QString> chooseFolder(const OpenFileRequest& request) override
    {
        openRequests.append(request);
        return next(openAnswers);
    }
    std::optional<QStringList> chooseApplications(const ApplicationChoiceRequest& request) override
    {
        applicationRequests.append(request);
        return next(applicationAnswers);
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
