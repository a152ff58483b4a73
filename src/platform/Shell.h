#pragma once

#include <QString>

namespace kelmirad {

// Hands files to the desktop: open with the program the user chose for the type, print, show
// the folder, open for editing, or start a program. Results follow the shell codes the program
// has always tested: above 32 means done, below it names the failure.
class Shell {
public:
    enum class Operation { Default, Open, Print, Explore, Edit };

    static constexpr int Done = 42;
    static constexpr int FileNotFound = 2;
    static constexpr int PathNotFound = 3;
    static constexpr int NoAssociation = 31;

    virtual ~Shell() = default;
    // A relative file is taken in the folder; the folder is also the started program's working folder.
    virtual int execute(Operation operation, const QString &file, const QString &parameters, const QString &folder) = 0;

    // Why a result below 33 failed, in words for the user.
    static QString failureText(int result);
};

// The desktop's own opener (xdg-open) for opening, editing and showing folders; the CUPS client
// (lp) for printing. A program file given for opening is started with the parameters. Opener and
// print client end at once with a code that tells whether they found a viewer or a queue: one
// that fails counts as no association; one still running after two seconds has started what it
// should and is left to run.
class DesktopShell : public Shell {
public:
    explicit DesktopShell(const QString &opener = QStringLiteral("xdg-open"), const QString &printer = QStringLiteral("lp"));
    int execute(Operation operation, const QString &file, const QString &parameters, const QString &folder) override;

private:
    QString m_opener;
    QString m_printer;
};

Shell &shell();
// Null puts the desktop shell back.
void setShell(Shell *shell);

} // namespace kelmirad
