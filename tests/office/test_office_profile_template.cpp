// The LibreOffice profile prepared once and copied for every worker.
#include "OfficeProfileTemplate.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kelmirad;
using kelmirad::test::readFile;
using kelmirad::test::writeFile;

namespace {

// The text a template is stamped with. A template with a different stamp counts as outdated, as
// the damage cases below show.
const QString Version = QStringLiteral("LibreOffice 7.4.7.2 40(Build:2)");

// What a worker leaves after preparing a profile: its settings with the seen version, and more.
QString preparedProfile(const QString &folder, bool marked = true)
{
    // What makes a profile prepared is the ooSetupLastVersion entry, not the mere presence of the
    // settings file. The unmarked variant is a proper settings entry too, but lacks that property.
    const QByteArray settings = marked ? QByteArray(R"(<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>7.4</value></prop></item>)")
                                       : QByteArray(R"(<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooLocale" oor:op="fuse"><value>de-DE</value></prop></item>)");
    // EXPECT and not ASSERT, because the fatal macros return without a value and so can't be used
    // in a function that returns a QString.
    EXPECT_TRUE(writeFile(folder + QStringLiteral("/user/registrymodifications.xcu"), settings));
    // A file several folders down, by which the tests see that a copy takes the whole tree and not
    // just the settings.
    EXPECT_TRUE(writeFile(folder + QStringLiteral("/user/config/soffice.cfg/modules/merkmal.xml"), "<x/>"));
    return folder;
}

TEST(OfficeProfileTemplateTest, AdoptsAPreparedProfileAndCopiesItWhole)
{
    QTemporaryDir dir;
    const OfficeProfileTemplate profiles(dir.filePath(QStringLiteral("cache/profil")), Version);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("cache"))));
    // Before anything was adopted, both calls have to answer false, so that a caller can do
    // without the template.
    EXPECT_FALSE(profiles.isUsable());
    EXPECT_FALSE(profiles.copyTo(dir.filePath(QStringLiteral("slot-0"))));

    const QString prepared = preparedProfile(profiles.newPreparationFolder());
    // The preparation folder lies beside the template folder, normally on the same file system,
    // where a finished profile can be moved into place by renaming.
    EXPECT_EQ(QFileInfo(prepared).absolutePath(), dir.filePath(QStringLiteral("cache")));
    ASSERT_TRUE(profiles.adopt(prepared));
    // adopt() takes the folder over; the caller must not go on using the old path.
    EXPECT_FALSE(QFileInfo::exists(prepared));
    EXPECT_TRUE(profiles.isUsable());

    // Two copies in a row show that copying leaves the template intact for the next worker.
    for (const QString &slot : {QStringLiteral("slot-1"), QStringLiteral("slot-2")}) {
        ASSERT_TRUE(profiles.copyTo(dir.filePath(slot)));
        EXPECT_TRUE(OfficeProfileTemplate::isPrepared(dir.filePath(slot)));
        EXPECT_EQ(readFile(dir.filePath(slot + QStringLiteral("/user/config/soffice.cfg/modules/merkmal.xml"))), QByteArray("<x/>"));
    }
}

TEST(OfficeProfileTemplateTest, OutdatedOrDamagedTemplateIsNotUsedAndIsReplaced)
{
    struct Case {
        const char *name;
        std::function<void(const QString &folder)> damage;
    };
    // Each entry breaks one condition: the stamp has to be there and match, and the settings have
    // to be there and hold the seen version.
    const std::vector<Case> cases{
        {"another LibreOffice version",
         [](const QString &folder) { writeFile(folder + QStringLiteral("/kelmirad-libreoffice-version"), "LibreOffice 7.3.7.2"); }},
        {"stamp lost", [](const QString &folder) { QFile::remove(folder + QStringLiteral("/kelmirad-libreoffice-version")); }},
        {"settings lost", [](const QString &folder) { QFile::remove(folder + QStringLiteral("/user/registrymodifications.xcu")); }},
        {"settings without the seen version", [](const QString &folder) { preparedProfile(folder, false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const OfficeProfileTemplate profiles(dir.filePath(QStringLiteral("profil")), Version);
        ASSERT_TRUE(profiles.adopt(preparedProfile(profiles.newPreparationFolder())));
        ASSERT_TRUE(profiles.isUsable());
        // A file that preparing never writes. If adopting merged the new profile into the old
        // folder instead of replacing it, this file would survive.
        writeFile(profiles.folder() + QStringLiteral("/alt"), "vom alten Profil");

        c.damage(profiles.folder());
        // The check looks at the folder again on each call: the same object said true before the
        // damage.
        EXPECT_FALSE(profiles.isUsable());
        EXPECT_FALSE(profiles.copyTo(dir.filePath(QStringLiteral("slot-1"))));

        ASSERT_TRUE(profiles.adopt(preparedProfile(profiles.newPreparationFolder())));
        EXPECT_TRUE(profiles.isUsable());
        EXPECT_FALSE(QFileInfo::exists(profiles.folder() + QStringLiteral("/alt")));
    }
}

TEST(OfficeProfileTemplateTest, RefusesAProfileThatWasNotPrepared)
{
    QTemporaryDir dir;
    const OfficeProfileTemplate profiles(dir.filePath(QStringLiteral("profil")), Version);
    const QString unprepared = preparedProfile(profiles.newPreparationFolder(), false);

    // A refused profile leaves no template folder behind, so a later check can't take a half-made
    // one for a template.
    EXPECT_FALSE(profiles.adopt(unprepared));
    EXPECT_FALSE(profiles.isUsable());
    EXPECT_FALSE(QFileInfo::exists(profiles.folder()));
}

} // namespace
