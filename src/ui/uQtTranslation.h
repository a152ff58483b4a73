#pragma once

#include <QTranslator>

#include <memory>

// Qt's own texts in German: the buttons of question boxes ("Ja", "Nein", "Abbrechen"), the
// context menus of input fields, the file dialogs. The translation comes with the system's Qt
// (Debian package qt6-translations-l10n). Installed into the application for as long as the
// object lives; null when the system has no German translation of Qt, with `failure` saying so.
std::unique_ptr<QTranslator> InstallQtGerman(QString *failure = nullptr);
