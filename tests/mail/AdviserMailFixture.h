#pragma once

#include "AdviserMailRun.h"
#include "MailFixture.h"
#include "clsBeraterMail.h"

#include <QJsonObject>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace kelmirad::test {

// The mail test's database, settings and SMTP server with the small run of AdviserMailRun and
// the adviser-mail object installed as cBeraterMail; German regional formats.
class AdviserMailTest : public MailTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh mail parameter for run 1 and the person: subject "Ihre Liste", body "Hallo".
    TBeraterMailParameter parameter(int person) const;
    // The one message on the plain listener.
    QJsonObject onlyMessage();
    static QStringList attachmentNames(const QJsonObject &message);
    // Whether the newest mail-log row records a success.
    bool lastLogSuccess();

    QTemporaryDir archive;
    AdviserMailRun run;
    std::unique_ptr<TclsBeraterMail> mail;
    QLocale savedLocale;
};

} // namespace kelmirad::test
