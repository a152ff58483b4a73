#pragma once

#include "CentralVar.h"
#include "clsIni.h"
#include "clsIniBase.h"
#include "MainDatabaseFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace kelmirad::test {

// A main database with the settings loaded and a template folder of its own in a temporary
// folder, for the table classes that look files up there.
class TemplateFolderTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ini = std::make_unique<TSBIni>(data->QueryIni);
        SBIni = ini.get();
        ASSERT_EQ(ini->xBaseSettings.xFolderVorlage->Write(templates.path()), 1);
        ASSERT_EQ(ini->xSystemSettings.xWordExt->Write(QStringLiteral(".docx")), 1);
    }
    void TearDown() override
    {
        SBIni = nullptr;
        ini.reset();
        MainDatabaseTest::TearDown();
    }

    // A path below the template folder.
    QString templatePath(const QString &relative) const { return QDir(templates.path()).filePath(relative); }
    // Writes a file below the template folder, creating its folders.
    void writeTemplateFile(const QString &relative, const QByteArray &content = "x") const
    {
        const QString path = templatePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void run(const QString &sql, const QVariantList &params = {}) { db().exec(sql, params); }
    int count(const QString &sql, const QVariantList &params = {}) { return scalar(sql, params).toInt(); }

    QTemporaryDir templates;
    std::unique_ptr<TSBIni> ini;
};

} // namespace kelmirad::test
