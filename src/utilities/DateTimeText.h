#pragma once

#include <QDateTime>
#include <QString>

namespace kelmirad::DateTimeText {

// "dd<sep>mm<sep>yyyy", followed by " hh:mm:ss" when the time of day is not midnight.
QString format(const QDateTime &value, QChar dateSeparator);

// Reads "d<sep>m<sep>yyyy" with an optional " h:m[:s[.zzz]]" (":" also before the
// milliseconds); an invalid text raises a ConversionError. With Qt::UTC the day and time stay as
// written even where the local zone skips them (the hour of the change to summer time).
QDateTime parse(const QString &text, QChar dateSeparator, Qt::TimeSpec zone = Qt::LocalTime);

} // namespace kelmirad::DateTimeText
