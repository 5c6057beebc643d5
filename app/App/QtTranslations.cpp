#include "app/App/QtTranslations.hpp"

#include "core/I18n/LocalizationManager.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace qm {

namespace {

// Qt's translation, less the entry that decides the application's layout direction and
// the names of keys, which Qt's shortcut texts use (a text field's menu): the program
// writes a shortcut the same in every language ("Ctrl+Z", not "Strg+Z").
class WordsOnlyTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        if (qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0 || qstrcmp(context, "QShortcut") == 0)
            return {};
        return QTranslator::translate(context, sourceText, disambiguation, n);
    }
};

} // namespace

QtTranslations::QtTranslations(const LocalizationManager& texts, QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder))
{
    adopt(texts.resolvedLanguage());
    connect(&texts, &LocalizationManager::resolvedLanguageChanged, this, &QtTranslations::adopt);
}

QtTranslations::~QtTranslations()
{
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
}

QString QtTranslations::defaultFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

QString QtTranslations::fileName(AppLanguage language)
{
    switch (language) {
    case AppLanguage::system:
    case AppLanguage::en:
        return {};
    case AppLanguage::zhHans:
        return QStringLiteral("qtbase_zh_CN.qm");
    case AppLanguage::zhHant:
        return QStringLiteral("qtbase_zh_TW.qm");
    case AppLanguage::pt:
        return QStringLiteral("qtbase_pt_BR.qm");
    default:
        return QStringLiteral("qtbase_%1.qm").arg(rawValue(language));
    }
}

void QtTranslations::adopt(AppLanguage language)
{
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
        loadedFile_.clear();
    }
    const QString name = fileName(language);
    if (name.isEmpty())
        return;
    const QString path = QDir(folder_).filePath(name);
    // A language Qt has no words for (or a system without them) keeps Qt's English.
    if (!QFileInfo(path).isFile())
        return;
    auto translator = std::make_unique<WordsOnlyTranslator>();
    if (!translator->load(path))
        return;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    loadedFile_ = path;
}

} // namespace qm
