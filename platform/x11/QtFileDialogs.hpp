#pragma once

#include "platform/FileDialogs.hpp"

namespace qm {

// QFileDialog, and a list of the installed applications, run modally on the main thread.
// Nothing in them reads a file's contents, so no path typed or listed can hold the UI
// thread up.
class QtFileDialogs final : public FileDialogs {
public:
    // Why nothing can be saved at `path` (not a regular file, or a folder that takes no
    // new file), as the save dialog tells the user; nullopt when it can.
    static std::optional<QString> saveLocationProblem(const QString& path);

    std::optional<QString> chooseSaveLocation(const SaveFileRequest& request) override;
    std::optional<QString> chooseFileToOpen(const OpenFileRequest& request) override;
    std::optional<QStringList> chooseItemsToOpen(const OpenItemsRequest& request) override;
    std::optional<QStringList> chooseFilesToOpen(const OpenFileRequest& request) override;
    std::optional<QString> chooseFolder(const OpenFileRequest& request) override;
    std::optional<QStringList> chooseApplications(const ApplicationChoiceRequest& request) override;
};

} // namespace qm
