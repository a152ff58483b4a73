#include "FakeOffice.h"

#include "TestFiles.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace kelmirad::test {

namespace {

const char *const Script = R"SH(#!/bin/bash
folder=$(dirname "$0")
log=$folder/log
profile= outdir= files=() expect=
for arg in "$@"; do
  if [ -n "$expect" ]; then
    [ "$expect" = outdir ] && outdir=$arg
    expect=
    continue
  fi
  case "$arg" in
    --version) echo "LibreOffice 7.9.9.9 Attrappe"; exit 0 ;;
    -env:UserInstallation=file://*) profile=${arg#-env:UserInstallation=file://} ;;
    --outdir) expect=outdir ;;
    --convert-to) expect=format ;;
    -*) ;;
    *) files+=("$arg") ;;
  esac
done
mkdir -p "$profile"
lock=$profile/attrappe.lock
if [ -f "$lock" ] && kill -0 "$(cat "$lock")" 2>/dev/null; then
  echo "Profil $profile ist belegt" >&2
  exit 81
fi
echo $$ > "$lock"
echo "call $$ $profile ${#files[@]}" >> "$log"
for f in "${files[@]}"; do
  name=$(basename "$f")
  out=$outdir/${name%.*}.pdf
  read -r first < "$f"
  case "$first" in
    PAGES=*) echo "convert $f -> $out using filter : writer_pdf_Export"; cp "$folder/${first#PAGES=}.pdf" "$out" ;;
    BAD) echo "Error: source file could not be loaded" >&2 ;;
    HANG) sleep 300 & echo "sleeper $!" >> "$log"; wait ;;
    STOREHANG) echo "convert $f -> $out using filter : writer_pdf_Export"; head -c 100 "$folder/3.pdf" > "$out"
               sleep 300 & echo "sleeper $!" >> "$log"; wait ;;
    CRASH) kill -9 $$ ;;
    EXIT) echo "kaputt" >&2; exit 3 ;;
  esac
done
rm -f "$lock"
)SH";

} // namespace

FakeOffice::FakeOffice(const QString &folder) : m_folder(folder)
{
    writeFile(executable(), Script);
    QFile::setPermissions(executable(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (int pages = 1; pages <= 5; ++pages)
        writeFile(QStringLiteral("%1/%2.pdf").arg(m_folder).arg(pages), minimalPdf(pages));
}

QStringList FakeOffice::logLines(const QString &word) const
{
    QFile log(m_folder + QStringLiteral("/log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray &line : log.readAll().split('\n'))
        if (line.startsWith(word.toUtf8() + ' '))
            lines << QString::fromUtf8(line);
    return lines;
}

QList<qint64> FakeOffice::sleeperPids() const
{
    QList<qint64> pids;
    for (const QString &line : logLines(QStringLiteral("sleeper")))
        pids << line.section(QLatin1Char(' '), 1, 1).toLongLong();
    return pids;
}

bool processEnds(qint64 pid)
{
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        // The state follows the command name in parentheses.
        const QByteArray fields = stat.readAll();
        if (fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z")
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace kelmirad::test
