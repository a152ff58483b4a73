#include "clsEmpfaengerDefault.h"

using kelmirad::RecordSet;

TEmpfaengerDefault::TEmpfaengerDefault(RecordSet &query) : xQuery(query)
{
}

IEmpfaengerDefaultDataPtr TEmpfaengerDefault::LoadByPersonennummer(qint64 personennummer)
{
    // Ordered by ID, so that "the first entry" of a person listed twice is always the same one.
    xQuery.close();
    xQuery.setCommandText(QStringLiteral("SELECT * FROM EmpfaengerDefault WHERE Personennummer=? ORDER BY ID"), {personennummer});
    xQuery.open();
    if (!xQuery.first())
        return nullptr;
    auto data = std::make_shared<TEmpfaengerDefaultData>();
    data->SetPersonennummer(xQuery.value(QStringLiteral("Personennummer")).toLongLong());
    data->SetBeraternummer(xQuery.value(QStringLiteral("Beraternummer")).toInt());
    data->SetBezeichnung(xQuery.value(QStringLiteral("Bezeichnung")).toString());
    data->SetEMailAn(xQuery.value(QStringLiteral("EMailAn")).toString());
    data->SetEMailCC(xQuery.value(QStringLiteral("EMailCC")).toString());
    data->SetEMailBCC(xQuery.value(QStringLiteral("EMailBCC")).toString());
    data->SetGesperrt(xQuery.value(QStringLiteral("EMailAktiv")).toBool());
    data->SetFehler(xQuery.value(QStringLiteral("Fehler")).toBool());
    return data;
}
