#include "uAddressOptimizer.h"

#include "WGSysUtils.h"

namespace kelmirad {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Blanks and control characters (CR and LF included) off both ends; unlike QString::trimmed()
// it leaves other spaces such as the no-break space alone.
QString trimText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

bool sameCharacter(QChar a, QChar b)
{
    return a.toCaseFolded() == b.toCaseFolded();
}

// Legal forms such as "gmbh & co. kg" that begin in line 1 and reach into line 2 move whole
// into line 1, together with the rest of the word they end in. Only the first one found counts.
void moveUnbreakableText(const IAddressOptimizeParamPtr &param, QString &line1, QString &line2)
{
    const QString combined = line1 + QLatin1Char(' ') + line2;
    const qsizetype endPos = line1.size();
    for (const QString &text : param->GetUntrennbareStrings()->GetList()) {
        const qsizetype startPos = TWGSysUtils::PosText(combined, text);
        if (startPos < 1 || startPos > endPos || startPos <= endPos - text.size() + 1)
            continue;
        qsizetype moveEnd = startPos - 1 + text.size();
        // A text that ends with a blank ("e G ") ends its word; the next word stays in line 2.
        if (!text.endsWith(QLatin1Char(' '))) {
            while (moveEnd < combined.size() && combined.at(moveEnd) != QLatin1Char(' '))
                ++moveEnd;
        }
        line1 = trimText(combined.left(moveEnd));
        line2 = trimText(combined.mid(moveEnd));
        return;
    }
}

bool startsWithAllowedText(const IAddressOptimizeParamPtr &param, const QString &line)
{
    for (const QString &allowed : param->GetAllowedStartStrings()->GetList()) {
        if (TWGSysUtils::ToleranceStartText(allowed, line, QStringLiteral(" ,.")))
            return true;
    }
    return false;
}

// Texts such as "KG " at the start of line 2 go to the end of line 1. Every text is tried once,
// in list order, also after a move.
void moveNoStartText(const IAddressOptimizeParamPtr &param, QString &line1, QString &line2)
{
    for (const QString &text : param->GetNoStartStrings()->GetList()) {
        const bool begins = line2.startsWith(text, Qt::CaseInsensitive)
                            || line2.compare(trimText(text), Qt::CaseInsensitive) == 0;
        if (!begins || startsWithAllowedText(param, line2))
            continue;
        line1 = trimText(line1 + QLatin1Char(' ') + line2.left(text.size()));
        line2 = trimText(line2.mid(text.size()));
    }
}

// The 1-based position after the last blank or full stop before startIndex, or 1.
qsizetype wordStartBefore(const QString &text, qsizetype startIndex)
{
    for (qsizetype i = startIndex - 2; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('.'))
            return i + 2;
    }
    return 1;
}

// A host line 4 that only repeats the end of the rebuilt name. Two equal last characters alone
// would also drop real street lines ("Am Weiher" under "Hans Müller"), so the line must also
// match the end of the name as a host continuation line does.
bool repeatsEndOfName(const QString &line4, const QString &namePart)
{
    int startIndex = 0;
    bool exact = false;
    return !TAddressOptimizer::ContainsPLZ(line4) && TAddressOptimizer::HasMatchingTail(line4, namePart)
           && !TWGSysUtils::ToleranceStartText(QStringLiteral("c/o"), line4, QStringLiteral(" ."))
           && TAddressOptimizer::NamenStrEndsWithPattern(namePart, line4, startIndex, exact);
}

} // namespace

QString TAddressOptimizer::CreateOptimizedAddressBlock(const IAddressOptimizeDataPtr &data,
                                                       const IAddressOptimizeParamPtr &param) const
{
    if (param->GetOptimizerMethod() == TAddressOptimizerMethod::aom_UseAdresszeilenNoneOptimized)
        return CreateOptimizedAddressBlock_WithAdresszeilenNoneOptimized(data);
    return CreateOptimizedAddressBlock_WithFixedAddress(data, param);
}

QString TAddressOptimizer::CreateOptimizedAddressBlock_WithAdresszeilenNoneOptimized(
    const IAddressOptimizeDataPtr &data) const
{
    // Trimming the growing block drops empty lines and the blanks at the end of each line.
    QString block = trimText(GetAdresszeile(1, data)) + CRLF;
    for (int line = 2; line <= 6; ++line)
        block = trimText(block + GetAdresszeile(line, data)) + CRLF;
    return trimText(block + GetAdresszeile(7, data));
}

QString TAddressOptimizer::CreateOptimizedAddressBlock_WithFixedAddress(const IAddressOptimizeDataPtr &data,
                                                                        const IAddressOptimizeParamPtr &param) const
{
    const bool line2EndsWithHyphen = DoesEndingWithLineBreakChar(data->GetAdresszeile2());
    QString extraLine3;
    const QString namePart = BuildAddressNamePart(data->GetVorname(), data->GetNachname(),
                                                  data->GetNamenserweiterung(), trimText(data->GetAdresszeile3()),
                                                  line2EndsWithHyphen, param, extraLine3);

    QString block = trimText(data->GetTitel() + QLatin1Char(' ') + namePart) + CRLF;
    const QString textAfterName = trimText(param->GetTextNachNamenserweiterung());
    if (!textAfterName.isEmpty())
        block += textAfterName + CRLF;
    if (!extraLine3.isEmpty())
        block += extraLine3 + CRLF;
    for (int lineNumber = 4; lineNumber <= 7; ++lineNumber) {
        const QString line = trimText(GetAdresszeile(lineNumber, data));
        if (line.isEmpty() || (lineNumber == 4 && repeatsEndOfName(line, namePart)))
            continue;
        block += line + CRLF;
    }
    return trimText(block);
}

QString TAddressOptimizer::BuildAddressNamePart(const QString &vorname, const QString &nachname,
                                                const QString &namenserweiterung, const QString &line3,
                                                bool line2EndsWithHyphen, const IAddressOptimizeParamPtr &param,
                                                QString &extraLine3) const
{
    extraLine3.clear();
    QString zeile1 = trimText(vorname + QLatin1Char(' ') + nachname);
    QString zeile2;
    const QString extension = trimText(namenserweiterung);
    if (!extension.isEmpty()) {
        if (NeedLineBreakBeforeNamenserweiterung(extension))
            zeile2 = extension;
        else
            zeile1 += QLatin1Char(' ') + extension;
    }
    const QString wholeName = trimText(zeile1 + QLatin1Char(' ') + zeile2);

    const QString zeile3 = trimText(line3);
    if (!zeile3.isEmpty()) {
        const qsizetype extensionToleranceLength =
            TWGSysUtils::RemoveChars(namenserweiterung, QStringLiteral(" .")).size();
        int startIndex = 0;
        bool exact = false;
        if (!NamenStrEndsWithPattern(wholeName, zeile3, startIndex, exact)) {
            extraLine3 = zeile3;
        } else {
            // Line 3 continues the name. A long name is wrapped where the host wrapped it, with
            // the host's own text for the continuation.
            const double lineLength = param->GetAddressLineLengthFactor();
            const bool rewrap = lineLength > 0 && (!exact || extensionToleranceLength <= 7)
                                && HasMatchingTail(wholeName, zeile3)
                                && CalcAddressLineLengthFactor(zeile1) > lineLength && wholeName.size() >= startIndex;
            if (rewrap) {
                const qsizetype effectiveStart =
                    line2EndsWithHyphen ? startIndex : wordStartBefore(wholeName, startIndex);
                zeile1 = wholeName.left(effectiveStart - 1);
                if (line2EndsWithHyphen) {
                    // Trimmed first: a name with a real hyphen before the break ("Hoch- und")
                    // must not end up with a second one.
                    zeile1 = trimText(zeile1);
                    if (!zeile1.isEmpty() && !zeile1.endsWith(QLatin1Char('-')))
                        zeile1 += QLatin1Char('-');
                }
                zeile2 = wholeName.mid(effectiveStart - 1, startIndex - effectiveStart) + zeile3;
            }
        }
    }

    OptimizeLineBreakAfterNamenszeile(param, zeile1, zeile2);
    return trimText(zeile1 + CRLF + zeile2);
}

void TAddressOptimizer::OptimizeLineBreakAfterNamenszeile(const IAddressOptimizeParamPtr &param, QString &line1,
                                                          QString &line2) const
{
    line1 = trimText(line1);
    line2 = trimText(line2);
    if (line1.isEmpty() || line2.isEmpty())
        return;
    moveUnbreakableText(param, line1, line2);
    moveNoStartText(param, line1, line2);
}

QString TAddressOptimizer::GetAdresszeile(int lineNumber, const IAddressOptimizeDataPtr &data)
{
    switch (lineNumber) {
    case 1:
        return data->GetAdresszeile1();
    case 2:
        return data->GetAdresszeile2();
    case 3:
        return data->GetAdresszeile3();
    case 4:
        return data->GetAdresszeile4();
    case 5:
        return data->GetAdresszeile5();
    case 6:
        return data->GetAdresszeile6();
    case 7:
        return data->GetAdresszeile7();
    default:
        return QString();
    }
}

bool TAddressOptimizer::NeedLineBreakBeforeNamenserweiterung(const QString &namenserweiterung)
{
    const QString extension = trimText(namenserweiterung);
    if (extension.size() <= 5)
        return false;
    if (extension.size() > 7)
        return true;
    const auto contains = [&extension](const char *text) {
        return extension.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    if (contains("gmbh") || contains("ohg") || contains("kg") || contains("ag"))
        return false;
    return !contains("gbr");
}

bool TAddressOptimizer::NamenStrEndsWithPattern(const QString &name, const QString &pattern, int &startIndex,
                                                bool &hundredPercentMatch)
{
    const QString reversedName = TWGSysUtils::InvertString(trimText(name));
    const QString reversedPattern = TWGSysUtils::InvertString(trimText(pattern));
    hundredPercentMatch = reversedName.startsWith(reversedPattern, Qt::CaseInsensitive);

    // Each significant pattern character is looked for from where the last one was found; the
    // name characters passed over belong to the matched tail.
    qsizetype walked = 0;
    for (const QChar wanted : reversedPattern) {
        if (wanted == QLatin1Char(' ') || wanted == QLatin1Char(',') || wanted == QLatin1Char('-')
            || wanted == QLatin1Char('.'))
            continue;
        bool found = false;
        while (!found && walked < reversedName.size())
            found = sameCharacter(wanted, reversedName.at(walked++));
        if (!found)
            return false;
    }
    startIndex = int(reversedName.size() - walked + 1);
    return true;
}

bool TAddressOptimizer::HasMatchingTail(const QString &text1, const QString &text2)
{
    return text1.size() >= 2 && text2.size() >= 2 && text1.right(2).compare(text2.right(2), Qt::CaseInsensitive) == 0;
}

bool TAddressOptimizer::DoesEndingWithLineBreakChar(const QString &line)
{
    return trimText(line).endsWith(QLatin1Char('-'));
}

bool TAddressOptimizer::ContainsPLZ(const QString &text)
{
    int digitsInRow = 0;
    for (const QChar c : text) {
        digitsInRow = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? digitsInRow + 1 : 0;
        if (digitsInRow >= 4)
            return true;
    }
    return false;
}

double TAddressOptimizer::CalcAddressLineLengthFactor(const QString &line)
{
    return double(line.size());
}

} // namespace kelmirad
