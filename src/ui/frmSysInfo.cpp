/*
 * Gathers the versions and the settings report once, in the constructor, and shows them read-only.
 * SaveSettings writes the report from the memo to a text file, so the file holds what was on
 * screen and not a fresh query.
 */
#include "frmSysInfo.h"

#include "CentralVar.h"
#include "DocumentSession.h"
#include "Interaction.h"
#include "uMainTools.h"
#include "uVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFormSysInfo::TFormSysInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSysInfo"));
    setWindowTitle(QStringLiteral("Programminformation"));
    // The build date is the modification time of the program file, so anything that changes this
    // timestamp changes the date shown.
    xBuildDate = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    // Has to run before the memo is filled below, which takes its text from xLines.
    CentralVar().GetSystem(xLines, kelmirad::documentSession().version());

    Pages = new QTabWidget(this);
    auto *page = new QWidget(Pages);
    Pages->addTab(page, QStringLiteral("Version und Einstellungen "));
    EditProgrammversion = new QLineEdit(GetVersionString(), page);
    EditDBVersion = new QLineEdit(CentralVar().IniRec.DBVersion, page);
    EditBuild = new QLineEdit(xBuildDate.toString(QStringLiteral("dd.MM.yyyy hh:mm")), page);
    for (QLineEdit *edit : {EditProgrammversion, EditDBVersion, EditBuild})
        edit->setReadOnly(true);
    MemoSetup = new QPlainTextEdit(page);
    MemoSetup->setObjectName(QStringLiteral("MemoSetup"));
    MemoSetup->setReadOnly(true);
    // Keeps each line of the report on one row; long ones scroll sideways.
    MemoSetup->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoSetup->setPlainText(xLines.join(QLatin1Char('\n')));
    auto *save = new QPushButton(QStringLiteral("Speichern"), page);
    save->setObjectName(QStringLiteral("ButtonSpeichern"));
    connect(save, &QPushButton::clicked, this, &TFormSysInfo::SaveSettings);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Programmversion"), EditProgrammversion);
    fields->addRow(QStringLiteral("Datenbankversion"), EditDBVersion);
    fields->addRow(QStringLiteral("Builddatum des Programms"), EditBuild);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(fields);
    pageLayout->addWidget(new QLabel(QStringLiteral("Programmeinstellungen"), page));
    pageLayout->addWidget(MemoSetup, 1);
    pageLayout->addWidget(save, 0, Qt::AlignLeft);

    auto *close = new QPushButton(QStringLiteral("Schließen"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    Pages->setCurrentIndex(0);
    resize(640, 560);
}

// False means cancelled, otherwise the result is that of SaveTextLines. The button ignores it.
bool TFormSysInfo::SaveSettings()
{
    QString file = kelmirad::interaction().chooseSaveFile(QStringLiteral("Einstellungen speichern"), QDir::homePath(),
                                                         QStringLiteral("Textdatei (*.txt)"));
    if (file.isEmpty())
        return false;
    // Only a name without any suffix is extended: "Bericht" becomes "Bericht.txt", "Bericht.log"
    // stays, and so does "Stand 1.2", whose suffix is "2".
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".txt");
    // Splitting at the line feed undoes the join in the constructor, giving one entry per report
    // line.
    return TMainTools::SaveTextLines(MemoSetup->toPlainText().split(QLatin1Char('\n')), file);
}
