#pragma once

#include "platform/FileDialogs.hpp"

namespace qm {

class LocalizationManager;

// QFileDialog, and a list of the installed applications, run modally on the main thread.
// Nothing in them reads a file's contents, so no path typed or listed can hold the UI
// thread up. Their labels, buttons and messages are in the UI language (English until
// they are given the texts).
class QtFileDialogs final : public FileDialogs {
public:
    // `texts` is not owned and must outlive the dialogs.
    void useTexts(const LocalizationManager& texts) { texts_ = &texts; }

    // Why nothing can be saved at `path` (not a regular file, or a folder that takes no
    // new file), as the save dialog tells the user; nullopt when it can.
    static std::optional<QString> saveLocationProblem(const QString& path, const LocalizationManager& texts);

    std::optional<QString> chooseSaveLocation(const SaveFileRequest& request) override;
    std::optional<QString> chooseFileToOpen(const OpenFileRequest& request) override;
    std::optional<QStringList> chooseItemsToOpen(const OpenItemsRequest& request) override;
    std::optional<QStringList> chooseFilesToOpen(const OpenFileRequest& request) override;
    std::optional<QString> chooseFolder(const OpenFileRequest& request) override;
    std::optional<QStringList> chooseApplications(const ApplicationChoiceRequest& request) override;

private:
    const LocalizationManager& texts() const;

    const LocalizationManager* texts_ = nullptr;
};

} // namespace qm
