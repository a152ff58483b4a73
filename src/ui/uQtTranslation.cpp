/*
 * Loads Qt's German base texts from the translation folder the running Qt reports and hands the
 * installed translator to the caller as its owner.
 */
#include "uQtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

std::unique_ptr<QTranslator> InstallQtGerman(QString *failure)
{
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // load() shortens the locale suffix step by step, so qtbase_de.qm also serves de_DE; || keeps
    // a translator that failed to load from being installed.
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"), folder)
        || !QCoreApplication::installTranslator(translator.get())) {
        if (failure)
            *failure = QStringLiteral("Die deutsche Übersetzung von Qt (qtbase_de.qm) wurde in %1 nicht gefunden: Schaltflächen und "
                                      "Standarddialoge erscheinen englisch. Abhilfe: Paket qt6-translations-l10n installieren.")
                           .arg(folder);
        return nullptr;
    }
    return translator;
}
