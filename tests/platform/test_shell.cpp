/*
 * Checks which program DesktopShell starts for an operation, with which arguments, in which
 * folder, and which code it returns. Scripts take the place of the opener and the print client and
 * append a line per call to calls.log. As they run detached, calls() waits for the expected number
 * of lines before a test compares them. The failure tests cover both what is refused before
 * anything starts and what a started program reports by its exit code.
 */
#include "Shell.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

// The desktop shell with scripts in place of the desktop's opener and the print client: each
// writes its working folder and arguments as one line "folder|arg|arg" into a log.
class DesktopShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The blank in the folder's name would show a path that is split into several arguments.
        ASSERT_TRUE(QDir(dir.path()).mkpath("briefe/2024 Juni"));
        document = dir.filePath("briefe/2024 Juni/00000012.docx");
        writeFile(document, "docx");
        opener = script("opener.sh", "open");
        printer = script("printer.sh", "print");
    }

    static void writeFile(const QString &name, const QByteArray &content, bool executable = false)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Has to be closed before a script is run: Linux refuses to execute a file that is still
        // open for writing.
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QString script(const QString &name, const QString &label)
    {
        // The braces send the whole line through one redirection. printf repeats "|%s" for each
        // argument, so one with blanks stays recognisable as a single argument. The label in front
        // tells the scripts apart, as in "print:/folder|--|/folder/a.docx".
        const QString path = dir.filePath(name);
        writeFile(path,
                  "#!/bin/sh\n{ printf '%s' \"" + label.toUtf8() + ":$PWD\"; for a in \"$@\"; do printf '|%s' \"$a\"; done; printf '\\n'; } >> \""
                      + dir.filePath("calls.log").toUtf8() + "\"\n",
                  true);
        return path;
    }
    // The log's lines once it has the expected number, waiting for the detached processes.
    QStringList calls(int expected)
    {
        QElapsedTimer timer;
        timer.start();
        QStringList lines;
        // Looks every 10 ms for up to 10 seconds. After that it returns what is there, so a
        // missing call fails the caller's comparison instead of hanging. Surplus lines are
        // returned too.
        do {
            QFile f(dir.filePath("calls.log"));
            if (f.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
            if (lines.size() >= expected)
                break;
            QThread::msleep(10);
        } while (timer.elapsed() < 10000);
        return lines;
    }

    QTemporaryDir dir;
    QString document;
    QString opener;
    QString printer;
};

TEST_F(DesktopShellTest, EachActionReachesTheRightProgram)
{
    DesktopShell shell(opener, printer);
    const QString folder = dir.filePath("briefe/2024 Juni");
    EXPECT_EQ(shell.execute(Shell::Operation::Open, document, "", folder), Shell::Done);
    // The line is awaited before the next call, because detached programs could otherwise write in
    // another order than they were started.
    ASSERT_EQ(calls(1).size(), 1);
    EXPECT_EQ(shell.execute(Shell::Operation::Print, document, "", folder), Shell::Done);
    ASSERT_EQ(calls(2).size(), 2);
    EXPECT_EQ(shell.execute(Shell::Operation::Explore, document, "", dir.path()), Shell::Done);
    ASSERT_EQ(calls(3).size(), 3);
    EXPECT_EQ(shell.execute(Shell::Operation::Edit, "00000012.docx", "", folder), Shell::Done);
    ASSERT_EQ(calls(4).size(), 4);
    EXPECT_EQ(shell.execute(Shell::Operation::Default, document, "", ""), Shell::Done);
    EXPECT_EQ(shell.execute(Shell::Operation::Explore, dir.path(), "", ""), Shell::Done);

    // Printing puts "--" in front of the file, so its name cannot be taken for an option. Explore
    // opens the folder a file lies in, but a folder itself. The bare name given to Edit is
    // completed with the working folder. Without a working folder the test's own current one
    // applies.
    const QStringList expected = {
        "open:" + folder + "|" + document,
        "print:" + folder + "|--|" + document,
        "open:" + dir.path() + "|" + folder,
        "open:" + folder + "|" + document,
        "open:" + QDir::currentPath() + "|" + document,
        "open:" + QDir::currentPath() + "|" + dir.path(),
    };
    EXPECT_EQ(calls(6), expected);
}

TEST_F(DesktopShellTest, AProgramIsStartedWithItsParametersInTheFolder)
{
    const QString program = dir.filePath("programm.sh");
    writeFile(program,
              "#!/bin/sh\n{ printf '%s' \"run:$PWD\"; for a in \"$@\"; do printf '|%s' \"$a\"; done; printf '\\n'; } >> \""
                  + dir.filePath("calls.log").toUtf8() + "\"\n",
              true);
    DesktopShell shell(opener, printer);
    const QString folder = dir.filePath("briefe");
    // An executable file is run itself: the line starts with "run:", not "open:". The parameter
    // text is split at blanks outside quotes, giving the two arguments "eins" and "zwei drei".
    EXPECT_EQ(shell.execute(Shell::Operation::Open, program, "eins \"zwei drei\"", folder), Shell::Done);
    EXPECT_EQ(calls(1), QStringList{"run:" + folder + "|eins|zwei drei"});
}

TEST_F(DesktopShellTest, FailuresAreReportedByTheirCodes)
{
    DesktopShell shell(opener, printer);
    // Here the folder exists and only the file is missing. In the next line the folder is missing
    // as well, which has its own code.
    EXPECT_EQ(shell.execute(Shell::Operation::Open, dir.filePath("briefe/fehlt.docx"), "", ""), Shell::FileNotFound);
    EXPECT_EQ(shell.execute(Shell::Operation::Open, dir.filePath("fehlt/brief.docx"), "", ""), Shell::PathNotFound);
    EXPECT_EQ(shell.execute(Shell::Operation::Open, "", "", ""), Shell::FileNotFound);
    // A folder exists but cannot be printed, so this is no case of a missing file.
    EXPECT_EQ(shell.execute(Shell::Operation::Print, dir.filePath("briefe"), "", ""), Shell::NoAssociation);
    DesktopShell withoutOpener(dir.filePath("kein-opener"), printer);
    EXPECT_EQ(withoutOpener.execute(Shell::Operation::Open, document, "", ""), Shell::NoAssociation);
    // The scripts create the log on their first run, so its absence shows that neither was called.
    EXPECT_FALSE(QFile::exists(dir.filePath("calls.log"))) << "nothing was started";

    // xdg-open without a viewer for the type, lp without a queue: both end with a code.
    const QString failing = dir.filePath("failing.sh");
    writeFile(failing, "#!/bin/sh\nexit 3\n", true);
    // The same script serves as opener and print client, so all four operations meet a program
    // that starts but ends with 3. Returning NoAssociation requires execute() to wait for that
    // early end.
    DesktopShell withoutViewer(failing, failing);
    for (const Shell::Operation operation : {Shell::Operation::Open, Shell::Operation::Edit, Shell::Operation::Explore, Shell::Operation::Print})
        EXPECT_EQ(withoutViewer.execute(operation, document, "", ""), Shell::NoAssociation) << int(operation);
}

TEST_F(DesktopShellTest, AnOpenerThatKeepsRunningHasStartedItsViewer)
{
    const QString lingering = dir.filePath("lingering.sh");
    // The script outlasts the moment in which an early failure would show. Still running then
    // counts as started, so Done is returned without an exit code.
    writeFile(lingering, "#!/bin/sh\nsleep 5\n", true);
    DesktopShell shell(lingering, printer);
    EXPECT_EQ(shell.execute(Shell::Operation::Open, document, "", ""), Shell::Done);
}

} // namespace
