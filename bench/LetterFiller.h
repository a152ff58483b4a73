#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

namespace kelmirad {
class DocxDocument;
}

// Fills one opened template the way the letter run does: the placeholders of the five template
// sections, a customer block at the "@@@" marker with its paper lines, the info text at {Infotext}
// and the signature graphic at {UGrafik1}; then switches proofing off and protects the letter.
// Steps whose marker or file is missing are left out, so any template can be filled. As the letter run
// does, each file is looked up and each inserted document opened once, for all letters.
class LetterFiller {
public:
    struct Paper {
        QString text;
        QString date;
        QString level;
    };

    LetterFiller(const QString &templatePath, const QMap<QString, QString> &values);

    // With the values given to the constructor, or with this letter's own (another recipient).
    void fill(kelmirad::DocxDocument &document) const;
    void fill(kelmirad::DocxDocument &document, const QMap<QString, QString> &values) const;

private:
    void fillSections(kelmirad::DocxDocument &document, const QMap<QString, QString> &values) const;
    void fillCustomerBlock(kelmirad::DocxDocument &document, const QMap<QString, QString> &values) const;
    void fillInfotext(kelmirad::DocxDocument &document, const QMap<QString, QString> &values) const;
    void fillSignature(kelmirad::DocxDocument &document, const QMap<QString, QString> &values) const;
    QString blockFile(const QString &marker) const;
    kelmirad::DocxDocument &inserted(const QString &path) const;

    QString m_folder;
    QString m_extension;
    QMap<QString, QString> m_values;
    QList<Paper> m_papers;
    mutable QHash<QString, QString> m_blockFiles;                                  // marker -> file, empty when none
    mutable QHash<QString, std::shared_ptr<kelmirad::DocxDocument>> m_inserted;  // file -> opened document
};
