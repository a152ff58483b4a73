#pragma once

#include <QString>

namespace kelmirad {

// A LibreOffice profile prepared once and kept (in the user's cache folder), copied for every
// worker instead of letting each worker make a profile of its own: a new profile makes LibreOffice
// restart itself once, and a profile that has not seen the running version makes every start run
// LibreOffice's graphics self-tests, together seconds per worker.
//
// The template carries a stamp with the LibreOffice version it was made with; a template of
// another version, or one that lost its stamp or its settings file, is not used and is made again.
class OfficeProfileTemplate {
public:
    OfficeProfileTemplate(const QString &folder, const QString &officeVersion);

    const QString &folder() const { return m_folder; }
    // The template stands, for this version, whole.
    bool isUsable() const;
    // Where a new template is prepared before it takes its place: a new folder beside the template.
    QString newPreparationFolder() const;
    // A profile prepared by the worker becomes the template (stamped, then moved into place in one
    // step; a damaged or outdated template is replaced). False when it lacks the prepared settings.
    bool adopt(const QString &preparedFolder) const;
    // Copies the usable template into a worker's profile folder.
    bool copyTo(const QString &profileFolder) const;

    // A profile folder in which LibreOffice marked the running version as seen.
    static bool isPrepared(const QString &profileFolder);

private:
    static bool copyFolder(const QString &from, const QString &to);
    QString stampPath(const QString &folder) const;
    bool isUsable(const QString &folder) const;

    QString m_folder;
    QString m_version;
};

} // namespace kelmirad
