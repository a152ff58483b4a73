/*
 * Decides whether a protected command may run, and hashes and stores new passwords. Allowed maps a
 * command's rights to a check; the admin and system checks both go through Prompt, which compares
 * the entry with the stored form and then with the master password. The admin password is kept in
 * SBIni, the system password in the central variables and, through SettingsWrite, in the tenant's
 * store.
 */
#include "clsSecurity.h"

#include "CentralVar.h"
#include "clsIni.h"
#include "clsRegistry.h"
#include "Interaction.h"
#include "uPasswordHash.h"

using kelmirad::interaction;

namespace {

// Only the hashes of the two fixed codes are kept in the program.
const QString MasterPasswordHash = QStringLiteral("pbkdf2-sha256$100000$S2VsbWlyYWQtTWFzdGVyIQ==$DdsdSxrvWbyvHfVJmWCbf9CNj1YiKY9LxDL/RFLLmhg=");
const QString MaintenanceCodeHash = QStringLiteral("pbkdf2-sha256$100000$S2VsbWlyYWQtV2FydHVuZw==$67vae7gkBV02I4B6jd/BZYCIX0Krdgi9M7mdaHJycug=");

const QString WrongPassword = QStringLiteral("Falsches Passwort.");

} // namespace

bool TSystemSecurity::Prompt(const QString &stored, const QString &caption, const std::function<void(const QString &)> &upgrade)
{
    // A blank stored value means that no password is set, so access is granted without a dialog.
    if (stored.trimmed().isEmpty())
        return true;
    const std::optional<QString> entered = interaction().askPassword(QStringLiteral("Passwort-Dialog"), caption);
    if (!entered)
        return false;
    if (TPasswordHash::Verify(*entered, stored.trimmed())) {
        // A match with an older stored form is the moment to replace it, as the plain text needed
        // for a new hash is known only now.
        if (TPasswordHash::IsLegacy(stored.trimmed()))
            upgrade(*entered);
        return true;
    }
    // Tested after the stored password and outside the upgrade step, so a master entry never
    // replaces the stored one.
    if (IsMasterPassword(*entered))
        return true;
    interaction().error(WrongPassword);
    return false;
}

bool TSystemSecurity::CheckHasAdminUserRights()
{
    if (!SBIni)
        return false;
    return Prompt(SBIni->xBaseSettings.xPasswordAdmin->ReadAlpha(), QStringLiteral("Adminpasswort eingeben:"),
                  [](const QString &password) { SetAdminPassword(password); });
}

bool TSystemSecurity::CheckHasSystemUserRights()
{
    return Prompt(CentralVar().SystemPassword, QStringLiteral("System-Passwort eingeben:"), [](const QString &password) {
        // Set before SettingsWrite, which takes the value to store from this field.
        CentralVar().SystemPassword = SystemPasswordStored(password);
        if (cRegistry)
            cRegistry->SettingsWrite();
    });
}

bool TSystemSecurity::IsBlockImport()
{
    return SBIni && SBIni->xBaseSettings.xBlockImport->ReadBoole();
}

bool TSystemSecurity::Allowed(TCommandRights rights)
{
    switch (rights) {
    case TCommandRights::None: return true;
    case TCommandRights::Admin: return CheckHasAdminUserRights();
    case TCommandRights::System: return CheckHasSystemUserRights();
    // The admin password is asked for only while import is blocked; otherwise the right side is
    // not evaluated.
    case TCommandRights::AdminWhenBlocked: return !IsBlockImport() || CheckHasAdminUserRights();
    }
    return false;
}

bool TSystemSecurity::IsMasterPassword(const QString &password)
{
    return TPasswordHash::Verify(password, MasterPasswordHash);
}

QString TSystemSecurity::MaintenanceCode()
{
    return MaintenanceCodeHash;
}

bool TSystemSecurity::SetAdminPassword(const QString &password)
{
    if (!SBIni)
        return false;
    // An empty password is stored as an empty text and not as a hash, because Prompt recognises
    // only a blank value as no password.
    return SBIni->xBaseSettings.xPasswordAdmin->Write(password.isEmpty() ? QString() : TPasswordHash::Make(password)) == 1;
}

QString TSystemSecurity::SystemPasswordStored(const QString &password)
{
    return password.isEmpty() ? QString() : TPasswordHash::Make(password);
}

// xPassword has two roles: with mPreset it is the text offered and then replaced by the entry,
// otherwise it is the stored form to verify against.
bool TPasswordPrompt::ShowModal(TModePassword mymode)
{
    xMode = mymode;
    xcn = 0;
    const QString caption = QStringLiteral("Passwort");
    const QString prompt = QStringLiteral("Passwort eingeben:");
    if (xMode == mPreset) {
        const std::optional<QString> entered = interaction().askPresetPassword(caption, prompt, xPassword);
        if (!entered)
            return false;
        xPassword = *entered;
        return true;
    }
    for (;;) {
        const std::optional<QString> entered = interaction().askPassword(caption, prompt);
        if (!entered)
            return false;
        if (TPasswordHash::Verify(*entered, xPassword))
            return true;
        // Two wrong entries lead to a new prompt; the third ends the dialog with its own message.
        if (++xcn >= 3) {
            interaction().error(QStringLiteral("Falsches Passwort. 3. Fehlversuch."));
            return false;
        }
        interaction().error(WrongPassword);
    }
}

TNewPasswordCheck::Problem TNewPasswordCheck::Check(const QString &first, const QString &second)
{
    // Blanks count as empty only if both entries are blank. The comparison below is untrimmed, so
    // "a" and "a " are different.
    if (first.trimmed().isEmpty() && second.trimmed().isEmpty())
        return Problem::Empty;
    if (first != second)
        return Problem::Different;
    return Problem::None;
}

bool TNewPasswordCheck::Validate(const QString &first, const QString &second, bool differentIsError)
{
    switch (Check(first, second)) {
    case Problem::None: return true;
    case Problem::Empty: interaction().information(QStringLiteral("Sie haben noch kein Passwort eingegeben.")); return false;
    case Problem::Different:
        if (differentIsError)
            interaction().error(QStringLiteral("Die Passwörter sind verschieden."));
        else
            interaction().information(QStringLiteral("Die Passwörter sind verschieden."));
        return false;
    }
    return false;
}

bool TAdminPasswordChange::Apply(const QString &first, const QString &second, bool blockImport)
{
    // Validate comes first and shows its own message, so nothing is stored for an empty or
    // mismatched entry.
    if (!TNewPasswordCheck::Validate(first, second, true) || !SBIni)
        return false;
    if (!TSystemSecurity::SetAdminPassword(first)) {
        interaction().error(QStringLiteral("Das Admin-Passwort konnte nicht gespeichert werden."));
        return false;
    }
    interaction().information(QStringLiteral("Admin-Passwort erfolgreich gesetzt"));
    // Reached only after the password was stored, so a failed change leaves the import block as it
    // was.
    SBIni->xBaseSettings.xBlockImport->Write(blockImport);
    return true;
}
