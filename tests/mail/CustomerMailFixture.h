#pragma once

#include "MailFixture.h"
#include "TextLayout.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsDokument.h"
#include "clsDokumentKunde.h"
#include "clsEmpfaenger.h"
#include "clsFeld.h"
#include "clsKunde.h"
#include "clsKundenMail.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "clsVorlageFeld.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

namespace kelmirad::test {

// A small run on the mail test's database, with the files of its letters on disk and the text
// stand-in in LibreOffice's place:
//  - advisers Adam (1010101) and Berg (1010102);
//  - template 1 "Anschreiben" with the Word attachment "Merkblatt.docx", template 2 without one
//    (both inactive);
//  - papers "Bilanz" and "Vollmacht", whose attachment documents are one file ("Formular.pdf");
//  - recipients Zeller (P1, To "zoe@beispiel.de"), Meier (P2, only CC "max@beispiel.de"),
//    Bauer (P3, To "refuse@beispiel.de", refused by the refusing listener) and Roth (P4, no
//    address at all);
//  - run 1 "Herbst": letter 1 (Zeller, template 1, Adam) with PDF and Word file and both papers,
//    letter 2 (Zeller, template 2, Adam) as Word file with "Bilanz", letter 3 (Meier, template 1,
//    Berg) as Word file, letter 4 (Bauer, template 2, Berg) as PDF file, letter 5 (Meier,
//    template 2, Berg) without any file, letter 7 (Roth, template 2, Berg) as PDF file;
//  - run 2, a test run: letter 6 (Zeller) as PDF file.
class CustomerMailTest : public MailTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file, creating its folders; the full path.
    static QString writeFile(const QString &path, const QByteArray &bytes);
    QString letterFile(int dokumentID, const QString &suffix) const;
    QString attachmentFile(const QString &name) const;
    // What the letter's files hold.
    static QByteArray pdfBytes(int dokumentID);
    // A mail to a recipient of run 1 with the given letters and the adviser of its first one.
    TKundenMailParameter parameter(const QString &to, const QString &cc, const QList<int> &letters);
    // The letters marked as sent, ascending.
    QList<int> sentLetters();
    // The stored messages of a listener, decoded.
    QList<QJsonObject> mails(const QString &listener = QStringLiteral("plain"));
    // The names of a decoded message's attachments and their bytes.
    static QStringList attachmentNames(const QJsonObject &mail);
    static QByteArray attachmentBytes(const QJsonObject &mail, int index);
    // The sources the stand-in laid out, in order (over every session).
    QStringList converted() const;
    // Files and folders left in the private temporary folder of the test.
    QStringList temporaryLeftovers() const;

    QTemporaryDir archive;
    QTemporaryDir templates;
    QTemporaryDir temp;
    QByteArray savedTmpdir;
    TextLayout::Counters counters;
    QStringList failFor;
    std::unique_ptr<TFeld> feld;
    std::unique_ptr<TVorlageFeld> vorlageFeld;
    std::unique_ptr<TVorlage> vorlage;
    std::unique_ptr<TAktion> aktion;
    std::unique_ptr<TBerater> berater;
    std::unique_ptr<TclsEmpfaenger> empfaenger;
    std::unique_ptr<TKunde> kundeTable;
    std::unique_ptr<TclsDokument> dokument;
    std::unique_ptr<TclsDokumentKunde> dokumentKunde;
    std::unique_ptr<TclsUnterlage> unterlage;
    std::unique_ptr<TclsKundenMail> kundenMail;
};

} // namespace kelmirad::test
