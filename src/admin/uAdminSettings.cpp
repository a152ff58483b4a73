/*
 * Carries the administration dialog's values between a TAdminSettings and the settings held by
 * TSBIni, and does the dialog's mail and template work. eachSetting is the single table of keys
 * and fields; Reader, Writer and SaveOrder all walk it, so loading, saving and the published order
 * cannot drift apart. Save writes everything in one transaction and puts the settings in memory
 * back when that fails. The mail check, the test mail and the template import work on the values
 * handed to them and report refusals as text or through the interaction.
 */
#include "uAdminSettings.h"

#include "Database.h"
#include "DatabaseError.h"
#include "Interaction.h"
#include "RecordSet.h"
#include "dtaDaten.h"
#include "clsEMailUser.h"
#include "clsIni.h"
#include "clsMailModul.h"
#include "clsVorlage.h"
#include "uMailUtilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// Searches by key and returns a pointer the ini still owns, or null when the key is absent. Reader
// and Writer both skip an absent setting instead of treating it as an error.
TSBSingleIni *setting(TSBIni &ini, int key)
{
    for (const auto &single : ini.Settings())
        if (single->xKey == key)
            return single.get();
    return nullptr;
}

// How a setting is kept when that differs from what the dialog shows.
enum class Kept { AsShown, Folder, Extension, Scrambled };

// Every setting of the dialog with its key in table Ini, in the order they are written.
template <class Settings, class Visit>
void eachSetting(Settings &s, Visit &&visit)
{
    // The visitor is called with two or three arguments, so each one needs a default for Kept.
    // Settings may be const, as in Save, or not, as in Load. A new dialog field has to be entered
    // here to be loaded and saved at all.
    visit(2, s.staff.beraterVomHost);
    visit(3, s.basics.spkName);
    visit(5, s.basics.briefChangeErlaubt);
    visit(70, s.basics.missingAdv);
    visit(8, s.lists.printBeraterlisteEmpf);
    visit(75, s.lists.printBeraterlisteKD);
    visit(31, s.basics.checkOld);
    visit(32, s.basics.daysOld);
    visit(7, s.basics.folderArchiv, Kept::Folder);
    visit(6, s.basics.folderVorlage, Kept::Folder);
    visit(33, s.variables.isVariable1);
    visit(34, s.variables.variable[0]);
    visit(40, s.variables.variable[1]);
    visit(41, s.variables.variable[2]);
    visit(42, s.variables.variable[3]);
    visit(43, s.variables.variable[4]);
    visit(44, s.variables.dateFmt);
    visit(45, s.variables.dateName[0]);
    visit(46, s.variables.dateName[1]);
    visit(47, s.variables.dateName[2]);
    visit(51, s.variables.blockFirma);
    visit(50, s.staff.autoImport);
    visit(48, s.staff.gstImport);
    visit(49, s.staff.berImport);
    visit(36, s.staff.hasSBData);
    visit(88, s.basics.briefeAlsPDF);
    visit(68, s.basics.splitEMail);
    visit(77, s.basics.helpFormat);
    // The seven list formats take the consecutive keys 78 to 84.
    for (int list = 0; list < 7; ++list)
        visit(78 + list, s.lists.format[list]);
    visit(38, s.office.wordExt, Kept::Extension);
    visit(39, s.office.excelExt, Kept::Extension);
    visit(14, s.mail.server.active);
    visit(15, s.mail.server.host);
    visit(69, s.mail.server.port);
    visit(53, s.mail.server.useAuth);
    visit(90, s.mail.server.useTls);
    visit(54, s.mail.server.user);
    visit(55, s.mail.server.password, Kept::Scrambled);
    visit(17, s.mail.mailTo);
    visit(56, s.mail.targetDomains);
    visit(73, s.shipping.isDuplex);
    visit(57, s.basics.supportAllow);
    visit(58, s.basics.supportPhone);
    visit(59, s.basics.pgmStart);
    visit(60, s.basics.pgmEnde);
}

// Fills one field per call; the field's type picks the overload and with it the way the setting is
// read. When the setting is absent the field keeps the value it had.
class Reader {
public:
    explicit Reader(TSBIni &ini) : m_ini(ini) {}

    void operator()(int key, bool &value, Kept = Kept::AsShown) const
    {
        if (TSBSingleIni *single = setting(m_ini, key))
            value = single->ReadBoole();
    }
    void operator()(int key, int &value, Kept = Kept::AsShown) const
    {
        if (TSBSingleIni *single = setting(m_ini, key))
            value = single->ReadNum();
    }
    void operator()(int key, QStringList &value, Kept = Kept::AsShown) const
    {
        // Lists are taken straight from the memo value in memory, with no read call as for the
        // other types.
        if (TSBSingleIni *single = setting(m_ini, key))
            value = single->xValMemo;
    }
    void operator()(int key, QString &value, Kept kept = Kept::AsShown) const
    {
        TSBSingleIni *single = setting(m_ini, key);
        if (!single)
            return;
        value = single->ReadAlpha();
        // The password is shown plain; a value that was never scrambled is shown as it stands.
        if (kept == Kept::Scrambled)
            value = TMailSettings::PlainPassword(value).value_or(value.trimmed());
    }

private:
    TSBIni &m_ini;
};

// Writes one field per call and remembers the first failure. The result is collected in the object
// itself, so Save has to pass a named Writer and ask that same one afterwards.
class Writer {
public:
    explicit Writer(TSBIni &ini) : m_ini(ini) {}

    void operator()(int key, bool value, Kept = Kept::AsShown) { write(key, [value](TSBSingleIni &single) { return single.Write(value); }); }
    void operator()(int key, int value, Kept = Kept::AsShown) { write(key, [value](TSBSingleIni &single) { return single.Write(value); }); }
    void operator()(int key, const QStringList &value, Kept = Kept::AsShown)
    {
        write(key, [&value](TSBSingleIni &single) {
            // The memo is changed in memory before the write is tried, so after a failure the old
            // value comes back only through the snapshot in Save.
            single.xValMemo = value;
            return single.Write();
        });
    }
    void operator()(int key, const QString &value, Kept kept = Kept::AsShown)
    {
        QString text = value;
        // Folder, extension and password are brought into their stored form only here, on the way
        // out; the dialog's own fields stay as typed.
        switch (kept) {
        case Kept::AsShown:
            break;
        case Kept::Folder:
            text = TAdminSettings::StoredFolder(value);
            break;
        case Kept::Extension:
            text = TAdminSettings::StoredExtension(value);
            break;
        case Kept::Scrambled:
            text = TMailSettings::StoredPassword(value);
            break;
        }
        write(key, [&text](TSBSingleIni &single) { return single.Write(text); });
    }

    // 1, or -1 when a write failed.
    int Result() const { return m_result; }

private:
    template <class Write>
    void write(int key, Write &&writeTo)
    {
        // Nothing is written after a failure: the whole save is taken back.
        TSBSingleIni *single = setting(m_ini, key);
        // The earlier result is tested before writeTo is called, so after one failure the
        // remaining visits do nothing. An absent setting leaves the result at 1.
        if (single && m_result == 1 && writeTo(*single) != 1)
            m_result = -1;
    }

    TSBIni &m_ini;
    int m_result = 1;
};

} // namespace

// Gets the keys by walking eachSetting over a throwaway object with a visitor that notes the key
// and ignores the field. The list is built at the first call and lives until the program ends, so
// the reference stays valid.
const QList<int> &TAdminSettings::SaveOrder()
{
    static const QList<int> order = [] {
        QList<int> keys;
        TAdminSettings settings;
        eachSetting(settings, [&keys](int key, auto &, Kept = Kept::AsShown) { keys << key; });
        return keys;
    }();
    return order;
}

QString TAdminSettings::StoredFolder(const QString &folder)
{
    // Takes off one separator at most: "/Daten/Vorlagen/" becomes "/Daten/Vorlagen". The length
    // test keeps a lone "/" from becoming empty.
    if (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        return folder.left(folder.size() - 1);
    return folder;
}

QString TAdminSettings::StoredExtension(const QString &extension)
{
    // "docx" becomes ".docx"; an empty extension stays empty instead of turning into a single dot.
    if (extension.isEmpty() || extension.startsWith(QLatin1Char('.')))
        return extension;
    return QLatin1Char('.') + extension;
}

void TAdminSettings::Load(TSBIni &ini)
{
    *this = TAdminSettings();
    // The fields were set to their defaults just before, so a setting that is absent shows its
    // default and not a value left from an earlier load.
    eachSetting(*this, Reader(ini));
}

int TAdminSettings::Save(TSBIni &ini) const
{
    // The state of one setting before the save. The pointer is borrowed from the ini, so no
    // setting may be removed from it while Save runs.
    struct Value {
        TSBSingleIni *single;
        QString alpha;
        int num;
        bool boole;
        QStringList memo;
        bool empty;
    };
    QList<Value> before;
    // Every setting is noted, including those the dialog does not show, so the way back does not
    // depend on how far the writer got.
    for (const auto &single : ini.Settings())
        before.append({single.get(), single->xValAlpha, single->xValNum, single->xValBoole, single->xValMemo, single->xIsEmpty});
    // The program's settings are the rows of its own Ini table.
    kelmirad::RecordSet &rows = DataModuleDaten->QueryIni;
    // Runs after the unit below is rolled back: the settings in memory and the rows read show the
    // table again. A failure to read it again leaves the rows as they are; the write's own
    // failure is the one the user learns of.
    auto takeBack = qScopeGuard([&before, &rows] {
        for (const Value &value : before) {
            value.single->xValAlpha = value.alpha;
            value.single->xValNum = value.num;
            value.single->xValBoole = value.boole;
            value.single->xValMemo = value.memo;
            value.single->xIsEmpty = value.empty;
        }
        // This runs in the guard's destructor, where an escaping exception would end the program.
        try {
            rows.open();
        } catch (const kelmirad::DatabaseError &) {
        }
    });
    // Declared after the guard on purpose: locals are destroyed in reverse order, so the rollback
    // comes first and the guard then reads the old rows. The other way round it would read the
    // changes not yet taken back.
    kelmirad::Transaction unit(rows.database());
    Writer writer(ini);
    eachSetting(*this, writer);
    // Returning here leaves both the unit and the guard active, which undoes the table and the
    // memory. A DatabaseError thrown by a write takes the same way out and goes on to the caller.
    if (writer.Result() != 1)
        return -1;
    unit.commit();
    // Dismissed only after the commit, so a commit that throws still restores the settings in
    // memory.
    takeBack.dismiss();
    return 1;
}

// Returns the text of the first problem found, or an empty string when there is none.
// recipientFailed tells the caller whether the recipient or a sender was refused, and it is reset
// on each call.
QString TAdminSettings::Mail::Refusal(const QStringList &senders, bool &recipientFailed) const
{
    recipientFailed = false;
    // Without an active mail server no address is checked, so unfinished entries do not block the
    // dialog.
    if (!server.active)
        return QString();
    QString message;
    const QString recipient = mailTo.trimmed();
    // An empty recipient is accepted; the test mail then goes to the user's own address.
    if (!recipient.isEmpty() && !TMailUtilities::CheckAddress(recipient, targetDomains, message)) {
        recipientFailed = true;
        return QStringLiteral("Ungültige Zieladresse angegeben.");
    }
    for (const QString &sender : senders)
        if (!TMailUtilities::CheckAddress(sender, targetDomains, message))
            return QStringLiteral("Ungültige Absenderadresse ") + sender + QStringLiteral(" angegeben.");
    return QString();
}

// Builds a short mail and sends it with the server settings passed in. False means it was refused
// before sending, with the reason already shown; true means it was handed to SendMailVia, and how
// that went is to be read in log.
bool TAdminTestMail::Send(TclsMailModul &mail, TclsEMailUser &users, const TAdminSettings::Mail &settings, kelmirad::Interaction &ui,
                          QString &log)
{
    log.clear();
    const QString own = users.getMailAdress();
    if (own.trimmed().isEmpty()) {
        ui.error(QStringLiteral("Ihr aktuell angemeldeter Benutzer ist nicht als Absender eingetragen.\n"
                                "Vor einer Datenübernahme muss dies in den Administrativen Aufgaben erledigt werden."));
        return false;
    }
    const QString to = settings.mailTo.trimmed().isEmpty() ? own : settings.mailTo.trimmed();
    // The mail module comes from the caller and may still hold parts of another mail. It is
    // cleared again after a refusal so that this one leaves nothing behind.
    mail.ClearMail();
    if (mail.AddRecipientAllowedBy(to, settings.targetDomains) != 1) {
        mail.ClearMail();
        ui.error(QStringLiteral("Empfängeradresse ist nicht in den erlaubten Zieldomänen enthalten."));
        return false;
    }
    for (const QString &line : {QStringLiteral("Diese Testnachricht kommt korrekt an."), QString(),
                                QStringLiteral("Mit freundlichen Grüßen"), QStringLiteral("Ihr Team mit der Quorvani")})
        mail.AddBodyLine(line);
    mail.SendMailVia(kelmirad::MailServerSettings::of(settings.server), QStringLiteral("Testmail Kelmirad"), 0, 0);
    log = mail.xLog.join(QLatin1Char('\n'));
    return true;
}

bool TAdminTemplateImport::LiesIn(const QString &file, const QString &folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // Canonical paths have links and ".." resolved and are empty for something that does not
    // exist, hence the test for an empty folder. Only files directly in the folder count:
    // "/v/sub/a.docx" has the path "/v/sub" and not "/v".
    return !canonicalFolder.isEmpty() && QFileInfo(QFileInfo(file).canonicalFilePath()).path() == canonicalFolder;
}

int TAdminTemplateImport::Import(TVorlage &vorlagen, const QString &file, const QString &folder, kelmirad::Interaction &ui)
{
    const QFileInfo chosen(file);
    // The template is named after its file, so "Mahnung.docx" becomes "MAHNUNG". The name is
    // checked before anything is copied, so a refused one leaves the folder as it was.
    const QString name = chosen.completeBaseName().toUpper();
    if (!TVorlage::IsValidName(name)) {
        ui.error(TVorlage::InvalidNameText(name));
        return -1;
    }
    QString inFolder = file;
    if (!LiesIn(file, folder)) {
        inFolder = QDir(folder).filePath(chosen.fileName());
        // A file of the same name in the folder wins: the user is told, and the import goes on
        // with that file, not with the chosen one.
        if (QFileInfo::exists(inFolder))
            ui.information(QStringLiteral("Die Datei ") + inFolder
                           + QStringLiteral(" ist im Vorlagen-Ordner bereits vorhanden und wird nicht überschrieben."));
        else if (!QFile::copy(file, inFolder)) {
            ui.error(QStringLiteral("Die Datei ") + file + QStringLiteral(" kann nicht in den Vorlagen-Ordner kopiert werden."));
            return -1;
        }
    }
    const int nr = vorlagen.PutVorlage(name);
    // Inventar is called only with a valid number, 1 or higher, and gets the path inside the
    // template folder.
    if (nr < 1 || vorlagen.Inventar(nr, inFolder) != 1) {
        ui.error(QStringLiteral("Die Vorlage ") + name + QStringLiteral(" konnte nicht angelegt werden."));
        return -1;
    }
    return nr;
}

// The domain to offer for the allowed list, or an empty string when there is nothing to add
// because the address is invalid or already allowed.
QString AdminDomainToAdd(const QString &address, const QStringList &domains)
{
    if (!TMailUtilities::IsMailAdressValid(address) || TMailUtilities::DoesMailAdressMatchAllowdDomains(address, domains))
        return QString();
    const QString domain = TMailUtilities::GetMailAdressPart_Server(address);
    // Ignores case and surrounding blanks, so a line " Bank.example " keeps "bank.example" from
    // being offered a second time.
    for (const QString &line : domains)
        if (line.trimmed().compare(domain, Qt::CaseInsensitive) == 0)
            return QString();
    return domain;
}
