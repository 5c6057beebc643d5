#pragma once

#include <QList>
#include <QWidget>

namespace qm {

class AppCoordinator;
class PlainSymbolButton;
class QuietButton;

// The settings overview: the product, its publisher with links, and every module with a
// shortcut to its page and "Enable All".
class OverviewPage final : public QWidget {
    Q_OBJECT

public:
    explicit OverviewPage(AppCoordinator& coordinator, QWidget* parent = nullptr);

    QuietButton* enableAllButton() const { return enableAll_; }
    QuietButton* websiteButton() const { return website_; }
    // Null when "mailto:" and the support address do not form a valid address.
    QuietButton* mailButton() const { return mail_; }
    // One per catalogue module, in catalogue order.
    const QList<PlainSymbolButton*>& moduleChevrons() const { return chevrons_; }

    // The link text of a web address: its host, or a fixed domain without one.
    static QString linkText(const QUrl& url);

private:
    QuietButton* enableAll_ = nullptr;
    QuietButton* website_ = nullptr;
    QuietButton* mail_ = nullptr;
    QList<PlainSymbolButton*> chevrons_;
};

} // namespace qm
