/*
 * Turns an opened template into a finished letter by running the steps in a fixed order over the
 * same document. Text placeholders come first, then the steps that insert other documents or a
 * picture at a marker, and protection last. File lookups and opened insert documents are kept in
 * mutable maps although fill is const, so one object must not fill letters from several threads at
 * once.
 */
#include "LetterFiller.h"

#include "DocxCursor.h"
#include "DocxDocument.h"

#include <QDir>
#include <QFileInfo>

using namespace kelmirad;

namespace {

// Values that name files rather than text.
const QString kSignature = QStringLiteral("UGrafik1");
const QString kInfotext = QStringLiteral("Infotext");

// Compares names itself because file systems may tell upper from lower case. Returns the path in
// the spelling found on disk, or an empty string when nothing matches.
QString findIgnoringCase(const QString &folder, const QString &fileName)
{
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString &entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    }
    return QString();
}

} // namespace

// The folder is made absolute, so a later change of the working directory does no harm. The suffix
// is the part after the last dot, and block files are expected with the same one:
// "Einzelbrief.docx" gives ".docx".
LetterFiller::LetterFiller(const QString &templatePath, const QMap<QString, QString> &values)
    : m_folder(QFileInfo(templatePath).absolutePath()), m_extension(QLatin1Char('.') + QFileInfo(templatePath).suffix()), m_values(values)
{
    m_papers = {{QStringLiteral("Jahresabschluss 2023"), QStringLiteral("per 31.12.2023"), QStringLiteral("1")},
                {QStringLiteral("Einkommensteuerbescheid 2022"), QStringLiteral("aktuell"), QStringLiteral("1")},
                {QStringLiteral("Vermögensaufstellung"), QStringLiteral("per 30.06.2024"), QStringLiteral("2")}};
}

void LetterFiller::fill(DocxDocument &document) const { fill(document, m_values); }

void LetterFiller::fill(DocxDocument &document, const QMap<QString, QString> &values) const
{
    document.switchOffProofing();
    fillSections(document, values);
    fillCustomerBlock(document, values);
    fillInfotext(document, values);
    fillSignature(document, values);
    document.protectReadOnly(QStringLiteral("dornalk"));
}

// The marker "@@@UnterlagenEinzel" gives "@@@UnterlagenEinzelkunde.docx", which finds
// "@@@UnterlagenEinzelKunde.docx" because case is ignored.
QString LetterFiller::blockFile(const QString &marker) const
{
    auto found = m_blockFiles.constFind(marker);
    // A miss is stored too, as an empty string, so the folder is not searched again for that
    // marker; a file added later goes unnoticed.
    if (found == m_blockFiles.cend())
        found = m_blockFiles.insert(marker, findIgnoringCase(m_folder, marker + QStringLiteral("kunde") + m_extension));
    return *found;
}

// The reference stays valid when the map grows, since the map holds pointers and the document
// itself does not move.
DocxDocument &LetterFiller::inserted(const QString &path) const
{
    auto opened = m_inserted.find(path);
    if (opened == m_inserted.end())
        opened = m_inserted.insert(path, std::shared_ptr<DocxDocument>(DocxDocument::open(path)));
    return **opened;
}

void LetterFiller::fillSections(DocxDocument &document, const QMap<QString, QString> &values) const
{
    for (DocxSection section : {DocxSection::FirstPageHeader, DocxSection::FirstPageFooter, DocxSection::FollowingHeader,
                                DocxSection::FollowingFooter, DocxSection::Body}) {
        for (DocxStory *story : document.stories(section)) {
            // Only the placeholders the section has, as the template inventory tells the letter run.
            for (const QString &name : story->placeholders()) {
                // A name without a value stays in the letter in its braces; an empty value
                // replaces it with nothing.
                const auto value = values.constFind(name);
                // The two file names are passed over, so their markers are still there for
                // fillInfotext and fillSignature.
                if (value != values.cend() && name != kSignature && name != kInfotext)
                    story->replacePlaceholder(name, *value);
            }
        }
    }
}

void LetterFiller::fillCustomerBlock(DocxDocument &document, const QMap<QString, QString> &values) const
{
    DocxStory &body = document.body();
    DocxCursor cursor(document, body);
    if (!cursor.find(QStringLiteral("@@@")))
        return;
    // The search selects just the "@@@"; the rest of the word is needed to name the block file.
    cursor.extendByWord();
    const QString marker = cursor.selectedText().trimmed();
    const QString file = blockFile(marker);
    if (file.isEmpty())
        return;
    // The block goes in ahead of the marker's paragraph, so the marker survives and can be found
    // and removed at the end.
    cursor.moveToParagraphStart();
    cursor.insertDocument(inserted(file));
    // These placeholders arrived with the block, after fillSections had run, so they are replaced
    // here.
    for (const QString &name : body.placeholders()) {
        if (name.startsWith(QStringLiteral("§18_KUNDE_")) && values.contains(name))
            body.replacePlaceholder(name, values.value(name));
    }
    cursor.moveToStoryStart();
    if (cursor.find(QStringLiteral("{UNTERLAGEN}"))) {
        cursor.deleteCharacters();
        // Types text, date and level into three neighbouring cells. Before each further paper two
        // moves lead on, one past a fourth cell and one to the next row, so the loop fits rows of
        // four cells.
        for (int line = 0; line < m_papers.size(); ++line) {
            if (line > 0) {
                cursor.moveToNextCell();
                cursor.moveToNextCell();
            }
            cursor.typeText(m_papers[line].text);
            cursor.moveToNextCell();
            cursor.typeText(m_papers[line].date);
            cursor.moveToNextCell();
            cursor.typeText(m_papers[line].level);
        }
    }
    cursor.moveToStoryStart();
    if (cursor.find(marker)) {
        // The first call deletes the selected marker, the second the character behind it. If the
        // line above then starts with a paragraph mark, it is empty and is deleted as well.
        cursor.deleteCharacters();
        cursor.deleteCharacters();
        cursor.moveUp();
        cursor.moveToParagraphStart();
        cursor.extendByCharacter();
        if (cursor.selectedText() == QLatin1String("\r"))
            cursor.deleteCharacters();
    }
}

void LetterFiller::fillInfotext(DocxDocument &document, const QMap<QString, QString> &values) const
{
    const QString file = values.value(kInfotext);
    DocxCursor cursor(document, document.body());
    if (!cursor.find(QStringLiteral("{Infotext}")))
        return;
    // A document already opened needs no look at the disk, which saves that check for later
    // letters.
    if (!file.isEmpty() && (m_inserted.contains(file) || QFileInfo::exists(file))) {
        cursor.moveToParagraphStart();
        cursor.insertDocument(inserted(file));
    }
    // Inserting moved the cursor, so the marker is searched again from the start. It is removed
    // whether or not a file was inserted.
    cursor.moveToStoryStart();
    cursor.find(QStringLiteral("{Infotext}"));
    cursor.deleteCharacters();
    cursor.deleteCharacters();
}

void LetterFiller::fillSignature(DocxDocument &document, const QMap<QString, QString> &values) const
{
    DocxCursor cursor(document, document.body());
    if (!cursor.find(QLatin1Char('{') + kSignature + QLatin1Char('}')))
        return;
    // The marker goes first, so the picture takes its place; without a file the spot stays empty.
    cursor.deleteCharacters();
    const QString file = values.value(kSignature);
    if (!file.isEmpty())
        cursor.insertPicture(file);
}
