#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;

// The PDF files that customer mails carry in place of their Word and other attachments. The
// files are laid out side by side in one batch, each file once however many mails carry it, into
// a private folder (only this user may read it) that is removed with this object.
//
// A PDF is named after its file: "name.pdf", or "name (1).pdf", "name (2).pdf" ... with one
// counter over all files, when that name is taken by a file converted before or by a PDF lying
// beside the file (so that a mail never carries two attachments of one name from that folder).
class TKundenMailPdfs {
public:
    TKundenMailPdfs();
    ~TKundenMailPdfs();
    TKundenMailPdfs(const TKundenMailPdfs &) = delete;
    TKundenMailPdfs &operator=(const TKundenMailPdfs &) = delete;

    // Hands every existing file that is no PDF and was not handed over before to the document
    // session and waits for all of them. The session is started for it when it is not running,
    // and then stopped again.
    void Convert(const QStringList &files);
    // The PDF of a converted file; empty when the file failed or was not converted.
    QString PdfOf(const QString &file) const;
    // Why the file could not be converted; empty when it was not tried or succeeded.
    QString ErrorOf(const QString &file) const;
    QString Folder() const;

    // The extension without its dot is "pdf", ignoring case.
    static bool IsPdf(const QString &file);

private:
    QString TargetFor(const QString &file);

    std::unique_ptr<QTemporaryDir> FFolder;
    // Source (absolute) -> its PDF, or -> the reason it failed.
    QHash<QString, QString> FPdf;
    QHash<QString, QString> FError;
    QSet<QString> FTaken;
    int FCounter = 0;
};
