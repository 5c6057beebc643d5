#include "app/UI/OnboardingPermissionsView.hpp"

#include "app/App/AppCoordinator.hpp"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

OnboardingPermissionsView::OnboardingPermissionsView(AppCoordinator& coordinator, std::function<void()> onComplete,
                                                     QWidget* parent)
    : QWidget(parent), coordinator_(coordinator), onComplete_(std::move(onComplete))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(14);
    auto* title = new QLabel(this);
    QFont font = title->font();
    font.setPixelSize(22);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    auto* subtitle = new QLabel(this);
    subtitle->setWordWrap(true);
    subtitle->setAlignment(Qt::AlignHCenter);
    start_ = new QPushButton(this);
    start_->setObjectName(QStringLiteral("getStartedButton"));
    start_->setDefault(true);
    column->addStretch(1);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(subtitle);
    column->addStretch(1);
    column->addWidget(start_, 0, Qt::AlignHCenter);

    auto retranslate = [this, title, subtitle] {
        LocalizationManager& texts = coordinator_.localization();
        title->setText(texts.string(QStringLiteral("ui.onboarding.welcome")));
        subtitle->setText(texts.string(QStringLiteral("ui.onboarding.subtitle")));
        start_->setText(texts.string(QStringLiteral("ui.onboarding.get_started")));
    };
    retranslate();
    connect(&coordinator_.localization(), &LocalizationManager::resolvedLanguageChanged, this, retranslate);
    connect(start_, &QPushButton::clicked, this, [this] {
        coordinator_.completeOnboarding();
        if (onComplete_)
            onComplete_();
    });
}

} // namespace qm
