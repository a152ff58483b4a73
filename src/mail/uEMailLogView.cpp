/*
 * Turns the mail log into table text, last record first, and builds the detail text for one row.
 * Headers, Widths and Rows each give 13 values in the same column order, so a column is added or
 * moved in all three. ProtocolText works from the row's cells and fetches the protocol by the
 * number found there.
 */
#include "uEMailLogView.h"

#include "clsEMailLog.h"
#include "clsSMTPLog.h"

#include <QLocale>

namespace {
// Positions of the first five cells, counted from 0; ProtocolText reads by them, so they must
// follow the order in Rows.
enum Column { F, Lnr, Datum, Zeit, Benutzer };
}

QStringList TEMailLogView::Headers()
{
    return {QStringLiteral("F."),       QStringLiteral("Lnr"),     QStringLiteral("Datum"),         QStringLiteral("Zeit"),
            QStringLiteral("Benutzer"), QStringLiteral("Von"),     QStringLiteral("An"),            QStringLiteral("CC"),
            QStringLiteral("Betreff"),  QStringLiteral("Anhänge"), QStringLiteral("Anhang"),        QStringLiteral("Aktionsnummer"),
            QStringLiteral("Beraternummer")};
}

QList<int> TEMailLogView::Widths()
{
    return {20, 30, 60, 60, 60, 150, 150, 150, 150, 60, 250, 70, 70};
}

QList<TEMailLogRow> TEMailLogView::Rows(TclsEMailLog &log)
{
    QList<TEMailLogRow> rows;
    const QLocale german(QLocale::German, QLocale::Germany);
    TFullMailrec rec;
    for (int result = log.GetLast(rec); result == 1; result = log.GetPrior(rec)) {
        // QString::number writes no group separators, so ProtocolText can read Lnr back: 1234
        // stays "1234", where the German locale would give "1.234" and toInt would fail.
        rows.append({{rec.Erfolg ? QString() : QStringLiteral("x"), QString::number(rec.Lnr), german.toString(rec.Zeit.date(), QLocale::ShortFormat),
                      german.toString(rec.Zeit.time(), QLocale::ShortFormat), rec.User, rec.MailFrom, rec.MailTo, rec.MailCC, rec.Subject,
                      QString::number(rec.AttachmentCount), rec.Attachment, QString::number(rec.Aktionssnummer),
                      QString::number(rec.Beraternummer)}});
    }
    return rows;
}

QString TEMailLogView::ProtocolText(const TEMailLogRow &row, TclsSMTPLog &smtpLog)
{
    bool ok = false;
    const int number = row.Cells.value(Lnr).toInt(&ok);
    if (!ok)
        return {};
    // The empty last entry puts a blank line between the head and the text below it.
    QStringList lines{QStringLiteral("Lnr: ") + QString::number(number), row.Cells.value(Datum), row.Cells.value(Zeit),
                      row.Cells.value(Benutzer), QString()};
    if (smtpLog.GetData(number) == 1)
        lines << smtpLog.xMemo;
    else
        lines << QStringLiteral("Das Mail wurde korrekt versendet und daher kein SMTP-Protokoll zum Mailvorgang ") + QString::number(number)
                     + QStringLiteral(" angelegt.");
    return lines.join(QLatin1Char('\n'));
}
