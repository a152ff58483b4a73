#pragma once

#include <QString>

namespace kelmirad {
class Interaction;
}

// The choices of the dialog "Export Dateiauswahl" for the analysis package.
struct TExportSelectValues {
    // "Programmelemente"
    bool MDBHost = true;
    bool MDBArbeit = true;
    bool WordVorlagen = true;
    bool ErrMsg = false;
    bool Performance = false;
    QString Password;
    // "Versand"
    bool FileSave = true;
    QString Folder;
    bool SMTPSend = false;
    bool MAPISend = false;

    // Shown, not chosen: the backend's name in the database boxes, whether SMTP can be ticked
    // (setting 14), whether 7zz is there.
    QString BackendName;
    bool SMTPEnabled = false;
    bool ToolAvailable = true;
};

// The OK of the dialog, in the order the user meets the fields: false keeps the dialog open
// with the focus on the folder (or, after the password question, where it was).
bool AcceptExportSelect(const TExportSelectValues &values, kelmirad::Interaction &ui);

// The dialog's seam: shows the values, true with the user's choices on OK.
class IExportSelectDialog {
public:
    virtual ~IExportSelectDialog() = default;
    virtual bool Execute(TExportSelectValues &values) = 0;
};
