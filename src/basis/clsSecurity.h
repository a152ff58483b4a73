#pragma once

#include <QString>

#include <functional>

// Who may carry out a command: everybody, whoever knows the administrator or the system
// password, or everybody until the import functions are blocked, then the administrator.
enum class TCommandRights { None, Admin, System, AdminWhenBlocked };

// The two passwords that guard the configuration: the administrator password (setting
// "AdminPassword", shared by the tenant's users) and the system password of the tenant. Both
// are stored only as a salted hash; the master password opens both prompts.
class TSystemSecurity {
public:
    static bool CheckHasAdminUserRights();
    static bool CheckHasSystemUserRights();
    // The setting "Blockiere die Importfunktionen".
    static bool IsBlockImport();
    // Asks as the command's rights demand; false after a refusal, which has shown its message.
    static bool Allowed(TCommandRights rights);

    static bool IsMasterPassword(const QString &password);
    // The stored form of the maintenance access code.
    static QString MaintenanceCode();
    // Stores the administrator password in the salted form; an empty text clears it.
    static bool SetAdminPassword(const QString &password);
    static QString SystemPasswordStored(const QString &password);

private:
    // The stored value is replaced by the salted form when it still has the older one.
    static bool Prompt(const QString &stored, const QString &caption, const std::function<void(const QString &)> &upgrade);
};

enum TModePassword { mCheck = 0, mPreset = 1 };

// The password prompt "Passwort": in check mode it compares with a stored value and allows
// three attempts; in preset mode it suggests a password and takes what the user leaves.
class TPasswordPrompt {
public:
    // Check mode: the stored value to compare with; preset mode: the suggestion, and after OK
    // the text entered.
    QString xPassword;
    TModePassword xMode = mCheck;
    // Failed attempts.
    int xcn = 0;

    bool ShowModal(TModePassword mymode);
};

// A new password typed twice. Null text when the two may be taken, else the message to show;
// `differ` is whether different texts are an error (else an information).
struct TNewPasswordCheck {
    enum class Problem { None, Empty, Different };
    static Problem Check(const QString &first, const QString &second);
    // Shows the problem's message; true when there is none.
    static bool Validate(const QString &first, const QString &second, bool differentIsError);
};

// "Admin-Passwort": sets the administrator password and the import block.
class TAdminPasswordChange {
public:
    // False with its message when the two texts are empty or differ; nothing is stored then.
    static bool Apply(const QString &first, const QString &second, bool blockImport);
};
