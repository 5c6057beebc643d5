#pragma once

#include "platform/FileDialogs.hpp"

namespace qm {

// QFileDialog, and a list of the installed applications, run modally on the main thread.
class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> chooseSaveLocation(const SaveFileRequest& request) override;
    std::optional<QString> chooseFileToOpen(const OpenFileRequest& request) override;
    std::optional<QStringList> chooseItemsToOpen(const OpenItemsRequest& request) override;
    std::optional<QStringList> chooseFilesToOpen(const OpenFileRequest& request) override;
    std::optional<QString> chooseFolder(const OpenFileRequest& request) override;
    std::optional<QStringList> chooseApplications(const ApplicationChoiceRequest& request) override;
};

} // namespace qm
