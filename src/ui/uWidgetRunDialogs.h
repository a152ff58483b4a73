/*
 * Declares the widget version of the run dialogs, so that a run can question the user through
 * IRunDialogs without knowing a dialog class.
 */
#pragma once

#include "uRunDialogs.h"

class QWidget;

// The run dialogs as windows over the main window; installed at start-up.
class TWidgetRunDialogs : public IRunDialogs {
public:
    explicit TWidgetRunDialogs(QWidget *parent) : m_parent(parent) {}

    bool ExecuteTransfer(int mode, bool canPrintEinlieferschein) override;
    QList<int> SelectAktion(const QString &caption) override;
    // Empty when the user cancels, as with Druckerauswahl.
    std::optional<QDate> Datum(const QString &description, int helpContext) override;
    bool DatumRegenerate() override;
    int Memo(const QString &headline, QStringList &lines) override;
    std::optional<QString> Druckerauswahl() override;
    bool BeraterAddNr(const QString &title, TGstOpen gstOpen, TAddCheck check, int &gst, int &sc, int &bp, bool gstOpenFlag, bool scOpen,
                      bool bpOpen) override;

private:
    // Not owned; it must still exist whenever a dialog is opened.
    QWidget *m_parent;
};
