/*
 * Checks which mail addresses are accepted: first by their form, then by the domain after the @,
 * which must be in the configured list or be that of the support address. The helper and the
 * settings object each answer the question, and the tests hold both to the same results. Both
 * depend on global state, SBIni and CentralVar, which SetUp fills before a test starts.
 */
#include "AdviserTestSupport.h"
#include "uBeraterHelper.h"

#include <gtest/gtest.h>

using namespace kelmirad;
using kelmirad::test::TemplateFolderTest;

namespace {

class BeraterHelperTest : public TemplateFolderTest {
protected:
    void SetUp() override
    {
        TemplateFolderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Lines are compared without the blanks around them: the second domain matches all the same.
        ini->xMailSettings.xTargetDomains->xValMemo = QStringList{QStringLiteral("bank.example"), QStringLiteral(" filiale.example")};
        ASSERT_EQ(ini->xMailSettings.xTargetDomains->Write(), 1);
        // Assigning to ini destroys the old settings object, so the global pointer is cleared
        // first and set again once the new one exists. The list must be written before that, since
        // the new object is built from the query.
        SBIni = nullptr;
        ini = std::make_unique<TSBIni>(data->QueryIni);
        SBIni = ini.get();
        CentralVar().SupportMail = QStringLiteral("hilfe@support.example");
    }
};

const QString Format = QStringLiteral("Das Format der E-Mail Adresse ist ungültig!");
const QString Domain = QStringLiteral("Die Zieldomäne der E-Mail Adresse ist nicht als zugelassene Domain hinterlegt.");

TEST_P(BeraterHelperTest, AddressesPassSyntaxAndAllowedDomains)
{
    struct Case {
        const char *address;
        QString message; // empty when accepted
    } cases[] = {
        {"", QString()},
        {"   ", QString()},
        {"MAIER", QString()},                    // internal: no domain check
        {"jo@bank.example", QString()},
        {"Jo.Maier_1@BANK.EXAMPLE", QString()},
        {"jo@support.example", QString()},       // the support address's own domain
        {"jo@filiale.example", QString()},      // listed with a blank in front
        {"jo@sub.bank.example", Domain},
        {"jo@other.example", Domain},
        {"ab@cd.ef", Domain},                    // the shortest valid form
        {"ab@c.ef", Format},                     // server part of four characters
        {"ab@cdef.g", Format},                   // one character after the first dot
        {"@bank.example", Format},
        {"jo maier@bank.example", Format},
        {"jö@bank.example", Format},
        {"jo@bank@bank.example", Format},
        {" jo@bank.example", Format},            // checked as given
        {"jo@bankexample", Format},
    };
    const TBeraterHelper helper;
    for (const Case &c : cases) {
        // The old text must be gone after an accepted address too, so a caller may show the
        // message without clearing it first.
        QString message = QStringLiteral("old");
        EXPECT_EQ(helper.CheckEMailAdress(QString::fromUtf8(c.address), message), c.message.isEmpty()) << c.address;
        EXPECT_EQ(message, c.message) << c.address;
        // The mail classes ask the settings, which apply the same rule.
        EXPECT_EQ(SBIni->ValidDomain(QString::fromUtf8(c.address)), c.message.isEmpty()) << c.address;
    }
}

TEST_P(BeraterHelperTest, WithoutDomainListOnlyTheSupportDomainPasses)
{
    // SBIni points to this same object, so emptying the list in memory is enough and nothing has
    // to be written.
    ini->xMailSettings.xTargetDomains->xValMemo.clear();
    const TBeraterHelper helper;
    QString message;
    EXPECT_TRUE(helper.CheckEMailAdress(QStringLiteral("jo@Support.Example"), message));
    EXPECT_FALSE(helper.CheckEMailAdress(QStringLiteral("jo@bank.example"), message));
    EXPECT_EQ(message, Domain);
    EXPECT_TRUE(SBIni->ValidDomain(QStringLiteral("jo@Support.Example")));
    EXPECT_FALSE(SBIni->ValidDomain(QStringLiteral("jo@bank.example")));
}

TEST(BeraterHelper, OneOfTwoAddressesIsEnough)
{
    EXPECT_TRUE(TBeraterHelper::CheckHasOnEMail(QStringLiteral("a@b.de"), QString()));
    // Blanks count as no address, while "x" is enough: the form is not checked here.
    EXPECT_TRUE(TBeraterHelper::CheckHasOnEMail(QStringLiteral(" "), QStringLiteral("x")));
    EXPECT_FALSE(TBeraterHelper::CheckHasOnEMail(QStringLiteral("  "), QString()));
}

KELMIRAD_BACKENDS(BeraterHelperTest);

} // namespace
