/*
 * Reads and changes elements under w:settings in the caller's pugixml document, creating that root
 * when it is absent. Both modifying methods get their elements from ensure(), which reuses an
 * existing one or inserts a new one at the place given by rank(). Password protection also takes a
 * salt and hash from a cache shared by the whole process and guarded by a mutex.
 */
#include "DocxSettings.h"

#include "DocxPasswordHash.h"
#include "DocxXml.h"

#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <cstring>

namespace kelmirad {

namespace {

// The schema's order of the settings elements up to the protection; every other element follows.
const char *const kOrder[] = {"w:writeProtection", "w:view", "w:zoom", "w:removePersonalInformation", "w:removeDateAndTime",
                              "w:doNotDisplayPageBoundaries", "w:displayBackgroundShape", "w:printPostScriptOverText",
                              "w:printFractionalCharacterWidth", "w:printFormsData", "w:embedTrueTypeFonts",
                              "w:embedSystemFonts", "w:saveSubsetFonts", "w:saveFormsData", "w:mirrorMargins",
                              "w:alignBordersAndEdges", "w:bordersDoNotSurroundHeader", "w:bordersDoNotSurroundFooter",
                              "w:gutterAtTop", "w:hideSpellingErrors", "w:hideGrammaticalErrors", "w:activeWritingStyle",
                              "w:proofState", "w:formsDesign", "w:attachedTemplate", "w:linkStyles",
                              "w:stylePaneFormatFilter", "w:stylePaneSortMethod", "w:documentType", "w:mailMerge",
                              "w:revisionView", "w:trackRevisions", "w:doNotTrackMoves", "w:doNotTrackFormatting",
                              "w:documentProtection"};

// Gives a name's position in kOrder. Names not listed share the rank one past the end, so they
// count as later than every listed element.
int rank(const char *name)
{
    for (int i = 0; i < int(std::size(kOrder)); ++i) {
        if (std::strcmp(kOrder[i], name) == 0)
            return i;
    }
    return int(std::size(kOrder));
}

struct Verifier {
    QByteArray salt;
    QByteArray hash;
};

// The hash takes 100000 rounds; a run protects every letter with the same password, so each
// password is hashed once per program run.
Verifier verifierFor(const QString &password)
{
    static QMutex mutex;
    static QHash<QString, Verifier> cache;
    // The lock is held during the hashing too, so two threads asking for the same password compute
    // it once; other callers wait meanwhile.
    QMutexLocker lock(&mutex);
    if (auto it = cache.constFind(password); it != cache.cend())
        return *it;
    Verifier v;
    v.salt.resize(16);
    // The four 32-bit values fill exactly the 16 bytes reserved above; the two sizes must change
    // together.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(v.salt.data()), 4);
    v.hash = DocxPasswordHash::compute(password, v.salt, DocxPasswordHash::kSpinCount);
    cache.insert(password, v);
    return v;
}

} // namespace

pugi::xml_node DocxSettings::root() const
{
    pugi::xml_node r = m_doc.child("w:settings");
    if (!r) {
        r = m_doc.append_child("w:settings");
        r.append_attribute("xmlns:w") = docxxml::kWordNamespace;
    }
    return r;
}

pugi::xml_node DocxSettings::ensure(const char *name)
{
    pugi::xml_node r = root();
    if (pugi::xml_node existing = r.child(name))
        return existing;
    const int wanted = rank(name);
    for (pugi::xml_node child = r.first_child(); child; child = child.next_sibling()) {
        // With w:zoom and w:compat present, a new w:proofState (rank 22) passes w:zoom (2) and
        // goes before w:compat (35, unlisted). An unlisted name finds no higher rank and is
        // appended.
        if (child.type() == pugi::node_element && rank(child.name()) > wanted)
            return r.insert_child_before(name, child);
    }
    return r.append_child(name);
}

bool DocxSettings::hasEvenAndOddHeaders() const { return docxxml::isOn(root().child("w:evenAndOddHeaders")); }

void DocxSettings::switchOffProofing()
{
    // An on/off element without w:val means on, so dropping the attribute also overrides an
    // explicit "0".
    ensure("w:hideSpellingErrors").remove_attribute("w:val");
    ensure("w:hideGrammaticalErrors").remove_attribute("w:val");
    pugi::xml_node state = ensure("w:proofState");
    docxxml::setAttr(state, "w:spelling", QStringLiteral("dirty"));
    docxxml::setAttr(state, "w:grammar", QStringLiteral("dirty"));
}

void DocxSettings::protectReadOnly(const QString &password)
{
    pugi::xml_node protection = ensure("w:documentProtection");
    // An element already there may carry another password's hash, salt or algorithm. All
    // attributes go first, so nothing old mixes with the new values or survives when no password
    // is given.
    while (protection.first_attribute())
        protection.remove_attribute(protection.first_attribute());
    protection.append_attribute("w:edit") = "readOnly";
    protection.append_attribute("w:enforcement") = "1";
    // Without a password the protection is still enforced, but no hash is stored to check one
    // against.
    if (password.isEmpty())
        return;
    const Verifier v = verifierFor(password);
    protection.append_attribute("w:algorithmName") = "SHA-512";
    protection.append_attribute("w:hashValue") = v.hash.toBase64().constData();
    protection.append_attribute("w:saltValue") = v.salt.toBase64().constData();
    protection.append_attribute("w:spinCount") = DocxPasswordHash::kSpinCount;
}

} // namespace kelmirad
