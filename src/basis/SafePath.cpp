/*
 * Decides whether a name from outside stays below a given folder, and turns arbitrary text into a
 * usable file name. pathInside refuses bad names by their text first, then resolves both the base
 * and the joined path through canonicalOf and compares the results, so links are judged by where
 * they lead. The other two functions look at text alone and don't touch the disk.
 */
#include "SafePath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kelmirad {

namespace {

// The canonical form of a path whose last parts may not exist yet: the deepest existing folder
// resolved, the rest appended. A dangling link gives an empty text, since it could point anywhere.
QString canonicalOf(const QString &path)
{
    // Collects the parts that don't exist yet while the loop climbs. With only /data/in existing,
    // /data/in/a/b.txt gives "/b.txt", then "/a/b.txt", which is appended to the canonical
    // /data/in.
    QString rest;
    QString current = QDir::cleanPath(QDir(path).absolutePath());
    while (true) {
        const QFileInfo info(current);
        // exists() follows links and is false for a dangling one. Without the isSymLink() test the
        // loop would climb past it and treat its name as an ordinary part still to be created.
        if (info.isSymLink() || info.exists()) {
            const QString canonical = info.canonicalFilePath();
            return canonical.isEmpty() ? QString() : QDir::cleanPath(canonical + rest);
        }
        const QString parent = info.path();
        if (parent == current)
            return QDir::cleanPath(current + rest);
        rest.prepend(QLatin1Char('/') + info.fileName());
        current = parent;
    }
}

} // namespace

QString pathInside(const QString &base, const QString &name)
{
    QString relative = name.trimmed();
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // Shares such as \\server\x start with "/" after the replacement above, so one test covers
    // them too.
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || drive.match(relative).hasMatch() || base.trimmed().isEmpty())
        return QString();
    // Must run before cleanPath folds the parts away; even "a/../b", which would stay inside, is
    // refused.
    for (const QString &part : relative.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return QString();
    const QString root = canonicalOf(base);
    const QString full = QDir::cleanPath(base + QLatin1Char('/') + relative);
    const QString canonical = canonicalOf(full);
    if (root.isEmpty() || canonical.isEmpty())
        return QString();
    // The closing slash keeps /data/inbox from passing as a child of /data/in.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (canonical != root && !canonical.startsWith(prefix))
        return QString();
    // The caller gets the path as spelled through base, not the canonical one.
    return full;
}

bool isPlainFileName(const QString &name)
{
    static const QRegularExpression forbidden(QStringLiteral("[/\\\\:]"));
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed != QLatin1String(".") && trimmed != QLatin1String("..") && !trimmed.contains(forbidden);
}

QString safeFileName(const QString &text)
{
    QString name;
    name.reserve(text.size());
    for (const QChar c : text)
        name += c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c) ? QLatin1Char('_') : c;
    // "Brief: 1/2. " becomes "Brief_ 1_2. " in the loop and "Brief_ 1_2" here. Text of only blanks
    // and dots comes back empty.
    static const QRegularExpression edges(QStringLiteral("^[\\s.]+|[\\s.]+$"));
    return name.remove(edges);
}

} // namespace kelmirad
