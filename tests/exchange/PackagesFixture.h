#pragma once

#include "MailFixture.h"
#include "TestDatabase.h"
#include "dtaHost.h"

#include <QTemporaryDir>
#include <memory>

namespace kelmirad::test {

// A main and a host database of one backend with the settings of the packages: the template
// folder (a nested file), the archive folder, the institute's name, support allowed, the mail
// server on the plain SMTP listener and the support address in an allowed domain.
class PackagesTest : public MailTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Unpacks a package with the real 7zz into a new folder and returns it.
    QString unpack(const QString &package, const QString &password);
    // The rows of a table as text, ordered by all columns, for comparing two states.
    static QStringList tableRows(Database &db, const QString &table);

    static inline const QString Password = QStringLiteral("Sehr geheim; \"ä'");
    std::unique_ptr<TestDatabase> hostDatabase;
    std::unique_ptr<TDataModuleHost> host;
    QTemporaryDir folders;
    QString vorlagen;
    QString archiv;
};

} // namespace kelmirad::test
