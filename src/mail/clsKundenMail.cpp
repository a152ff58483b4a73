/*
 * Sends customers their letters by mail. SendKundenMail sets the addresses, has AttachmentFiles
 * collect the files behind the letters, swaps each file that is no PDF for its laid-out PDF,
 * expands the body and sends through the base class. A letter counts as carried only if its own
 * file was attached, and only carried letters are marked as sent, after the mail went out. A mail
 * that cannot be built is still logged, through RefuseMail.
 */
#include "clsKundenMail.h"

#include "clsAktionen.h"
#include "clsDokument.h"
#include "clsIni.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "uKundenMailPdfs.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

TclsKundenMail *cKundenMail = nullptr;

TKundenMailParameter TKundenMailParameter::CreateNew()
{
    TKundenMailParameter parameter;
    parameter.AttachmentDocuments = kelmirad::TWGList<TKundenDocumentAttachment>::Create();
    return parameter;
}

// "a; b,,c" gives the three entries a, b and c. The To list is replaced only after all parts have
// passed, so a refusal leaves it as it was. Each part is trimmed before the test, so a line break
// at its edge does no harm. As xLog is emptied here, call this before AddCC and AddBCC, whose
// entries would be lost otherwise.
int TclsKundenMail::AddRecipient(const QString &address)
{
    xLog.clear();
    QStringList to;
    for (const QString &part : address.split(QRegularExpression(QStringLiteral("[,;]")))) {
        const QString trimmed = part.trimmed();
        if (HasLineBreak(trimmed)) {
            xLog << QStringLiteral("Invalid To: ") + address.simplified();
            return -1;
        }
        if (!trimmed.isEmpty())
            to << trimmed;
    }
    xMessage.to = to;
    return 1;
}

// The text is not split, unlike in AddRecipient: "a, b" stays one entry.
int TclsKundenMail::AddCustomerAddress(QStringList &list, const QString &address, const QString &label)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return 1;
    if (HasLineBreak(trimmed)) {
        xLog << QStringLiteral("Invalid ") + label + QStringLiteral(": ") + address.simplified();
        return -1;
    }
    xLog << label + QStringLiteral(": ") + address;
    list << trimmed;
    return 1;
}

int TclsKundenMail::AddCC(const QString &address)
{
    return AddCustomerAddress(xMessage.cc, address, QStringLiteral("CC"));
}

int TclsKundenMail::AddBCC(const QString &address)
{
    return AddCustomerAddress(xMessage.bcc, address, QStringLiteral("BCC"));
}

TKundenMailFiles TclsKundenMail::AttachmentFiles(const QList<int> &letters)
{
    TKundenMailFiles result;
    const auto exists = [](const QString &file) { return !file.trimmed().isEmpty() && QFileInfo(file).isFile(); };
    for (const int dokumentID : letters) {
        const QString letter = cDokument ? cDokument->GetDokumentFilename(dokumentID, true, true) : QString();
        if (exists(letter)) {
            // Noted even when another letter already brought the same file: both letters then
            // count as carried by the one attachment.
            result.LetterFile.insert(dokumentID, letter);
            if (!result.Files.contains(letter))
                result.Files << letter;
        }
        QString anhang;
        if (cVorlage && cVorlage->GetDokumentVorlagenAnhang(dokumentID, anhang) && exists(anhang))
            result.Files << anhang;
        if (!cUnterlage)
            continue;
        // Papers are often shared between letters, so one that is already in the list is not
        // attached twice.
        const kelmirad::IWGListPtr<QString> papers = cUnterlage->GetDokumentUnterlagenAnhaenge(dokumentID);
        for (const QString &paper : papers->GetList())
            if (exists(paper) && !result.Files.contains(paper))
                result.Files << paper;
    }
    return result;
}

QString TclsKundenMail::ExpandBody(const QString &body, const QString &anrede1, const QString &anrede2, const QDateTime &datum)
{
    // The pattern admits only these three names, so the last branch below can only be Datum.
    // Anything else in braces stays in the text.
    static const QRegularExpression placeholder(QStringLiteral("\\{(Briefanrede_1|Briefanrede_2|Datum)\\}"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = placeholder.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Copies the text between the previous match and this one; from then moves behind the
        // match. The search runs over body, not over result, which is why inserted values are not
        // expanded.
        result += body.mid(from, match.capturedStart() - from);
        const QString name = match.captured(1).toLower();
        const QString value = name == QLatin1String("briefanrede_1")   ? anrede1
                              : name == QLatin1String("briefanrede_2") ? anrede2
                                                                       : MailDateText(datum);
        result += value;
        from = match.capturedEnd();
        // Salutations of the host data end in a comma already; a text that adds its own would read ",,".
        if (value.endsWith(QLatin1Char(',')) && body.mid(from, 1) == QLatin1String(","))
            ++from;
    }
    return result + body.mid(from);
}

int TclsKundenMail::SendKundenMail(const TKundenMailParameter &AParameter)
{
    xSentLetters.clear();
    if (cAktion && cAktion->IsTestAktion(AParameter.Aktionsnummer))
        return 0;
    ClearMail();
    xMailListe.clear();
    const QString sender = SBIni ? SBIni->xMailModulSettings.xKundenMailAbsender->ReadAlpha() : QString();
    // Logs the attempt as failed with this reason and gives -1, without contacting the server.
    const auto refuse = [&](const QString &reason) {
        return RefuseMail(reason, AParameter.Subject, AParameter.Aktionsnummer, AParameter.Beraternummer, sender);
    };
    // AddRecipient has to come first because it empties xLog. The first refusal skips the
    // remaining calls.
    if (AddRecipient(AParameter.EMailAn) != 1 || AddCC(AParameter.EMailCC) != 1 || AddBCC(AParameter.EMailBCC) != 1)
        return refuse(QStringLiteral("Eine E-Mail Adresse des Empfängers enthält einen Zeilenumbruch."));

    QList<int> letters;
    if (AParameter.AttachmentDocuments)
        for (const TKundenDocumentAttachment &attachment : AParameter.AttachmentDocuments->GetList())
            letters << attachment.DokumentID;
    const TKundenMailFiles files = AttachmentFiles(letters);

    // Without a series' PDFs the mail lays out its own; they go with it.
    std::unique_ptr<TKundenMailPdfs> ownPdfs;
    // ownPdfs lives until the function returns, thus until after SendMail. The attachments are
    // kept by name only, so its files must still exist while the mail is being sent.
    TKundenMailPdfs *pdfs = xPdfs;
    if (!pdfs) {
        ownPdfs = std::make_unique<TKundenMailPdfs>();
        pdfs = ownPdfs.get();
    }
    pdfs->Convert(files.Files);

    QStringList attached;
    for (const QString &file : files.Files) {
        QString attachment = file;
        if (!TKundenMailPdfs::IsPdf(file)) {
            const QString pdf = pdfs->PdfOf(file);
            if (pdf.isEmpty())
                xLog << QStringLiteral("Keine PDF-Datei, die Datei wird unverändert angehängt: ") + file + QStringLiteral(" ")
                            + pdfs->ErrorOf(file);
            else
                attachment = pdf;
        }
        // The original name is recorded, not that of the PDF, because LetterFile holds original
        // names and is compared with this list below.
        if (AddAttachment(attachment) == 1)
            attached << file;
    }

    QList<int> carried;
    QStringList missing;
    for (const int dokumentID : letters) {
        // A letter without a file gives an empty name here. That is never in attached, since
        // AttachmentFiles collects no blank names, so the letter counts as missing.
        if (attached.contains(files.LetterFile.value(dokumentID)))
            carried << dokumentID;
        else
            missing << QStringLiteral("Dokument ") + QString::number(dokumentID)
                           + QStringLiteral(": keine Datei gefunden, nicht als versendet markiert.");
    }
    // Attachments of templates or papers alone do not justify a mail; at least one letter must be
    // on board. The missing letters are listed after refuse, behind its result line.
    if (carried.isEmpty()) {
        const int result = refuse(QStringLiteral("Für den Empfänger wurde keine Dokumentdatei gefunden."));
        xMailListe << missing;
        return result;
    }

    SetBody(ExpandBody(AParameter.Body, AParameter.Briefanrede1, AParameter.Briefanrede2, AParameter.Datum));
    const int result = SendMail(AParameter.Subject, AParameter.Aktionsnummer, AParameter.Beraternummer, sender);
    if (result == 1) {
        // A letter enters xSentLetters only when its mark was stored. cDokument is not null here:
        // a carried letter got its file name from it.
        for (const int dokumentID : carried)
            if (cDokument->UpdateSent(dokumentID) >= 0)
                xSentLetters << dokumentID;
        xMailListe << missing;
    }
    return result == 1 ? 1 : -1;
}
