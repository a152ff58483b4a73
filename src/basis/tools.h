#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The program's own small helpers for texts, dates, adviser keys, file names and mail
// addresses. None of them raises; failures are reported by the result where a helper can fail.
// Positions are 1-based where a helper speaks of positions.

// Texts and numbers
QString RightStr(const QString &text, int count);
// Exactly count characters: zero-filled, and longer numbers lose their leading digits.
QString FillZero(qint64 value, int count);
QString FillLeadingZeroes(const QString &text, int count);
// 1234567 becomes 1.234.567.
QString MyIntToStr(qint64 value);
bool CheckNormalChar(QChar c);
// Only the letters A to Z, a to z and the digits remain.
QString CleanText(const QString &text);
QString Replace(const QString &text, QChar from, QChar to);
// Upper case letter by letter: a letter without an upper-case form of its own stays as it is, so
// "ß" stays "ß" (never "SS") and a name keeps its length and still names its file.
QString UpperKeepLetters(const QString &text);
// Equal without regard to case, letter by letter, the way the program compares names everywhere
// (in the rows it has read and on disk): "ß" equals "ẞ" but never "ss".
bool SameTextIgnoringCase(const QString &a, const QString &b);
// True for values held as a number (booleans too), never for texts that read as one: compared and
// sorted by their numeric value.
bool IsNumberValue(const QVariant &value);
// Carriage returns become the line break inside a paragraph (vertical tab); line feeds go.
void ReplaceCR(QString &text);
// The field with the 0-based index among the fields that a ";" ends.
QString split(const QString &text, int index);
int BooleToInt(bool value);
QString BooleToStr(bool value);
// The last placeholder in curly braces: its position, its length with the braces and its name;
// 1, or -1 without a closing brace.
int FindField(const QString &text, int &position, int &length, QString &fieldName);

// Dates; the time of day is ignored unless the helper is about it.
// The value of date columns that are not set: 01.01.1900 at midnight.
QDateTime DateNotSet();
// False for an invalid date and for 01.01.1900 or earlier, which mean "not set".
bool IsDateSet(const QDateTime &value);
QString MyDateToStr(const QDateTime &value);   // 2024-06-05
QString MyTimeToStr(const QDateTime &value);   // 093005
// The day to bind where a statement compares with a date (midnight of that day).
QVariant SQLDateToStr(const QDateTime &value);
// Format tokens T/X day, M/Y month, J/Z year in either case, with German names.
QString MyDateToStrFmt(const QDateTime &value, const QString &format);

// Adviser keys: branch (GST), service centre (SC), position (BP).
QString BuildBeraterKey(int gst, int sc, int bp);    // "GGG SS BB"
QString BuildBeraterKey2(int beraterNr);             // from GST*10000 + SC*100 + BP
QString BuildBeraterKey3(int gst, int sc, int bp);   // "GGGSSBB"
// 0, or -1 as soon as a part is not a number (the parts before it are set).
int SplitBeraterKey(const QString &key, int &gst, int &sc, int &bp);
int SplitBeraterKey2(int beraterNr, int &gst, int &sc, int &bp);
QString SplitBeraterKey3(const QString &key);        // "GGG SS BB" to "GGGSSBB"

// Files, mail addresses, system
// Operation 0 open, 1 print, 2 explore, 4 edit, any other the file's default action. Returns
// the shell's code: above 32 means done.
int ExecuteFile(int operation, const QString &file, const QString &parameters, const QString &folder);
// The logged-on user, the domain and the computer; "Error happened" for a user that cannot be told.
void GetUserDomain(QString &user, QString &domain, QString &computer);
// False for names holding * / : < > ? \ or |.
bool ValidFileName(const QString &name);
// Size of the first file matching the path (wildcards allowed), or -1.
qint64 MyGetFileSize(const QString &path);
// A new unique name in the temporary folder, beginning with "~QV"; no file is left behind.
QString GetTempPathFileName();
QString ExtractFileExtWithoutDot(const QString &fileName);
// The name without its extension; a dot in a folder name is no extension.
QString ClipExtension(const QString &fileName);
// Without one trailing folder separator.
QString ClipBS(const QString &text);
QString ExtractMailDomain(const QString &address);
// -1 without "@"; else 0 with the parts before and after the first "@".
int SplitMail(const QString &address, QString &localPart, QString &domain);
// The name of the running operating system.
QString GetWinVerName();
QString GetPgmVersion(bool = false);
