/*
 * Sets up a folder with a small version script, a Python worker and ready-made PDFs that together
 * play the office. The worker reads one JSON request per line, acts on the first line of the
 * source it names and answers with one JSON line. What happens there reaches the tests through a
 * log file beside the script, which the query methods read afresh at each call, so they can be
 * asked while workers run. The free functions look into /proc to tell whether a process is still
 * there.
 */
#include "FakeOffice.h"

#include "TestFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace kelmirad::test {

namespace {

// The text starts right after the opening parenthesis because "#!" must be the first two bytes of
// the file for the kernel to run it.
const char *const Office = R"SH(#!/bin/bash
[ "$1" = --version ] && echo "LibreOffice 7.9.9.9 Attrappe"
)SH";

// The lock in the profile holds its owner's pid. A killed worker leaves the lock behind, but
// signal 0 to a dead pid raises ProcessLookupError, so the next worker takes the profile over; a
// live owner means exit code 81. "BUSY" without a number leaves an empty rest and so runs for
// 100000 seconds.
const char *const Worker = R"PY(
import json, os, shutil, signal, subprocess, sys

folder = os.path.dirname(os.path.abspath(__file__))
office, profile = sys.argv[1], sys.argv[2]


def note(line):
    with open(os.path.join(folder, "log"), "a") as log:
        log.write(line + "\n")


def answer(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def hang():
    sleeper = subprocess.Popen(["sleep", "300"])
    note("sleeper %d" % sleeper.pid)
    sleeper.wait()


def busy(seconds):
    # Like an office laying out a large file: a process of the group that keeps the processor busy.
    code = "import time\nend = time.time() + %s\nwhile time.time() < end:\n    pass\n" % seconds
    worker = subprocess.Popen([sys.executable, "-c", code])
    note("busy %d" % worker.pid)
    worker.wait()


if not os.access(office, os.X_OK):
    sys.stderr.write("%s fehlt\n" % office)
    sys.exit(2)
os.makedirs(profile, exist_ok=True)
lock = os.path.join(profile, "attrappe.lock")
if os.path.exists(lock):
    try:
        os.kill(int(open(lock).read()), 0)
        sys.stderr.write("Profil %s ist belegt\n" % profile)
        sys.exit(81)
    except (ProcessLookupError, ValueError):
        pass
with open(lock, "w") as file:
    file.write(str(os.getpid()))
note("start %d %s" % (os.getpid(), profile))
answer({"ready": True})
for line in sys.stdin:
    request = json.loads(line)
    note("file %d %s %s" % (os.getpid(), profile, os.path.basename(request["source"])))
    with open(request["source"]) as source:
        first = source.readline().strip()
    reply = {"id": request["id"], "loaded": True, "stored": False, "pages": -1}
    if first.startswith("BUSY"):
        busy(first[len("BUSY="):] or "100000")
        first = "PAGES=1"
    if first.startswith("PAGES="):
        pages = first[len("PAGES="):]
        if request["format"]:
            shutil.copy(os.path.join(folder, pages + ".pdf"), request["output"])
            reply["stored"] = True
        else:
            reply["pages"] = int(pages)
    elif first == "BAD":
        reply = {"id": request["id"], "loaded": False}
    elif first == "HANG":
        hang()
    elif first == "STOREHANG":
        with open(os.path.join(folder, "3.pdf"), "rb") as pdf, open(request["output"], "wb") as out:
            out.write(pdf.read(100))
        hang()
    elif first == "CRASH":
        os.kill(os.getpid(), signal.SIGKILL)
    elif first == "EXIT":
        sys.stderr.write("kaputt\n")
        sys.exit(3)
    answer(reply)
os.remove(lock)
)PY";

void writeExecutable(const QString &path, const char *content)
{
    writeFile(path, content);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

FakeOffice::FakeOffice(const QString &folder) : m_folder(folder)
{
    writeExecutable(executable(), Office);
    writeExecutable(workerScript(), Worker);
    // The worker copies these by name, "PAGES=3" giving 3.pdf, and "STOREHANG" takes its first 100
    // bytes from 3.pdf.
    for (int pages = 1; pages <= 5; ++pages)
        writeFile(QStringLiteral("%1/%2.pdf").arg(m_folder).arg(pages), minimalPdf(pages));
}

QStringList FakeOffice::logLines(const QString &word) const
{
    QFile log(m_folder + QStringLiteral("/log"));
    // There is no log until the first worker writes to it, which counts as no lines.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // The blank after the word makes it match as a whole field. The empty piece behind the last
    // line break matches nothing.
    for (const QByteArray &line : log.readAll().split('\n'))
        if (line.startsWith(word.toUtf8() + ' '))
            lines << QString::fromUtf8(line);
    return lines;
}

QList<qint64> FakeOffice::sleeperPids() const
{
    return loggedPids(QStringLiteral("sleeper"));
}

QList<qint64> FakeOffice::busyPids() const
{
    return loggedPids(QStringLiteral("busy"));
}

QList<qint64> FakeOffice::loggedPids(const QString &word) const
{
    QList<qint64> pids;
    // Field 1 is the pid: "sleeper 4711" gives 4711.
    for (const QString &line : logLines(word))
        pids << line.section(QLatin1Char(' '), 1, 1).toLongLong();
    return pids;
}

QList<qint64> FakeOffice::workerPids() const
{
    QList<qint64> pids;
    for (const QString &line : logLines(QStringLiteral("start")))
        pids << line.section(QLatin1Char(' '), 1, 1).toLongLong();
    return pids;
}

namespace {

bool isGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // The state follows the command name in parentheses.
    const QByteArray fields = stat.readAll();
    // For "4711 (sleep) Z 1" this takes the "Z" two places after the parenthesis. The last
    // parenthesis counts, as the command name may hold some itself.
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace

bool processEnds(qint64 pid, int withinMs)
{
    QDeadlineTimer deadline(withinMs);
    // Polls, because the process need not be a child that could be waited for. A time of 0 gives
    // false without a look.
    while (!deadline.hasExpired()) {
        if (isGone(pid))
            return true;
        QThread::msleep(50);
    }
    return false;
}

QList<qint64> processesMentioning(const QString &text)
{
    QList<qint64> pids;
    const QByteArray wanted = text.toUtf8();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        // Skips entries such as "self", and this program, whose own command line may hold the
        // text.
        if (!isPid || pid == QCoreApplication::applicationPid())
            continue;
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // The arguments in cmdline are separated by zero bytes, so a text that spans two arguments
        // is not found.
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(wanted) && !isGone(pid))
            pids << pid;
    }
    return pids;
}

} // namespace kelmirad::test
