#include "uAdminSettings.h"

#include "Interaction.h"
#include "clsEMailUser.h"
#include "clsIni.h"
#include "clsMailModul.h"
#include "clsRegistry.h"
#include "clsVorlage.h"
#include "uMailUtilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int KeyFolderVorlage = 6;
constexpr int KeyFolderArchiv = 7;
constexpr int KeyMailServerActive = 14;
constexpr int KeyMailTo = 17;
constexpr int KeyWordExt = 38;
constexpr int KeyExcelExt = 39;
constexpr int KeyMailServerPass = 55;
constexpr int KeyTargetDomains = 56;

TSBSingleIni *setting(TSBIni &ini, int key)
{
    for (const auto &single : ini.Settings())
        if (single->xKey == key)
            return single.get();
    return nullptr;
}

} // namespace

const QList<int> &TAdminSettings::SaveOrder()
{
    static const QList<int> order = {2,  3,  5,  70, 8,  75, 31, 32, 7,  6,  33, 34, 40, 41, 42, 43, 44, 45, 46, 47, 51, 50,
                                     48, 49, 36, 88, 68, 77, 78, 79, 80, 81, 82, 83, 84, 38, 39, 14, 15, 69, 53, 90, 54, 55,
                                     17, 56, 73, 57, 58, 59, 60};
    return order;
}

QString TAdminSettings::StoredFolder(const QString &folder)
{
    if (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        return folder.left(folder.size() - 1);
    return folder;
}

QString TAdminSettings::StoredExtension(const QString &extension)
{
    if (extension.isEmpty() || extension.startsWith(QLatin1Char('.')))
        return extension;
    return QLatin1Char('.') + extension;
}

void TAdminSettings::Load(TSBIni &ini)
{
    m_values.clear();
    for (int key : SaveOrder()) {
        TSBSingleIni *single = setting(ini, key);
        if (!single)
            continue;
        switch (single->xMode) {
        case mNum:
            m_values[key] = single->ReadNum();
            break;
        case mBoolean:
            m_values[key] = single->ReadBoole();
            break;
        case mMemo:
            m_values[key] = single->xValMemo;
            break;
        case mAlpha:
            m_values[key] = single->ReadAlpha();
            break;
        }
    }
    // The password is shown plain; a value that was never scrambled is shown as it stands.
    const QString stored = m_values.value(KeyMailServerPass).toString().trimmed();
    try {
        m_values[KeyMailServerPass] = stored.isEmpty() ? QString() : TSBRegistry::Unscramble(stored);
    } catch (const std::exception &) {
        m_values[KeyMailServerPass] = stored;
    }
}

int TAdminSettings::Save(TSBIni &ini) const
{
    int result = 1;
    for (int key : SaveOrder()) {
        TSBSingleIni *single = setting(ini, key);
        if (!single || !m_values.contains(key))
            continue;
        const QVariant value = m_values.value(key);
        int written = -1;
        switch (single->xMode) {
        case mNum:
            written = single->Write(value.toInt());
            break;
        case mBoolean:
            written = single->Write(value.toBool());
            break;
        case mMemo:
            single->xValMemo = value.toStringList();
            written = single->Write();
            break;
        case mAlpha: {
            QString text = value.toString();
            if (key == KeyFolderVorlage || key == KeyFolderArchiv)
                text = StoredFolder(text);
            else if (key == KeyWordExt || key == KeyExcelExt)
                text = StoredExtension(text);
            else if (key == KeyMailServerPass)
                text = text.isEmpty() ? QString() : TSBRegistry::Scramble(text);
            written = single->Write(text);
            break;
        }
        }
        if (written != 1)
            result = -1;
    }
    return result;
}

QString TAdminSettings::MailRefusal(const QStringList &senders, bool &recipientFailed) const
{
    recipientFailed = false;
    if (!m_values.value(KeyMailServerActive).toBool())
        return QString();
    const QStringList domains = m_values.value(KeyTargetDomains).toStringList();
    QString message;
    const QString recipient = m_values.value(KeyMailTo).toString().trimmed();
    if (!recipient.isEmpty() && !TMailUtilities::CheckAddress(recipient, domains, message)) {
        recipientFailed = true;
        return QStringLiteral("Ungültige Zieladresse angegeben.");
    }
    for (const QString &sender : senders)
        if (!TMailUtilities::CheckAddress(sender, domains, message))
            return QStringLiteral("Ungültige Absenderadresse ") + sender + QStringLiteral(" angegeben.");
    return QString();
}

bool TAdminTestMail::Send(TclsMailModul &mail, TclsEMailUser &users, const QString &recipient, kelmirad::Interaction &ui,
                          QString &log)
{
    log.clear();
    const QString own = users.getMailAdress();
    if (own.trimmed().isEmpty()) {
        ui.error(QStringLiteral("Ihr aktuell angemeldeter Benutzer ist nicht als Absender eingetragen.\n"
                                "Vor einer Datenübernahme muss dies in den Administrativen Aufgaben erledigt werden."));
        return false;
    }
    const QString to = recipient.trimmed().isEmpty() ? own : recipient.trimmed();
    mail.ClearMail();
    if (mail.AddRecipient(to) != 1) {
        mail.ClearMail();
        ui.error(QStringLiteral("Empfängeradresse ist nicht in den erlaubten Zieldomänen enthalten."));
        return false;
    }
    for (const QString &line : {QStringLiteral("Diese Testnachricht kommt korrekt an."), QString(),
                                QStringLiteral("Mit freundlichen Grüßen"), QStringLiteral("Ihr Team mit der Quorvani")})
        mail.AddBodyLine(line);
    mail.SendMail(QStringLiteral("Testmail Kelmirad"), 0, 0);
    log = mail.xLog.join(QLatin1Char('\n'));
    return true;
}

bool TAdminTemplateImport::LiesIn(const QString &file, const QString &folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return !canonicalFolder.isEmpty() && QFileInfo(QFileInfo(file).canonicalFilePath()).path() == canonicalFolder;
}

int TAdminTemplateImport::Import(TVorlage &vorlagen, const QString &file, const QString &folder, kelmirad::Interaction &ui)
{
    const QFileInfo chosen(file);
    const QString name = chosen.completeBaseName().toUpper();
    if (!TVorlage::IsValidName(name)) {
        ui.error(TVorlage::InvalidNameText(name));
        return -1;
    }
    QString inFolder = file;
    if (!LiesIn(file, folder)) {
        inFolder = QDir(folder).filePath(chosen.fileName());
        if (QFileInfo::exists(inFolder))
            ui.information(QStringLiteral("Die Datei ") + inFolder
                           + QStringLiteral(" ist im Vorlagen-Ordner bereits vorhanden und wird nicht überschrieben."));
        else if (!QFile::copy(file, inFolder)) {
            ui.error(QStringLiteral("Die Datei ") + file + QStringLiteral(" kann nicht in den Vorlagen-Ordner kopiert werden."));
            return -1;
        }
    }
    const int nr = vorlagen.PutVorlage(name);
    if (nr < 1 || vorlagen.Inventar(nr, inFolder) != 1) {
        ui.error(QStringLiteral("Die Vorlage ") + name + QStringLiteral(" konnte nicht angelegt werden."));
        return -1;
    }
    return nr;
}

QString AdminDomainToAdd(const QString &address, const QStringList &domains)
{
    if (!TMailUtilities::IsMailAdressValid(address) || TMailUtilities::DoesMailAdressMatchAllowdDomains(address, domains))
        return QString();
    const QString domain = TMailUtilities::GetMailAdressPart_Server(address);
    for (const QString &line : domains)
        if (line.trimmed().compare(domain, Qt::CaseInsensitive) == 0)
            return QString();
    return domain;
}
