/*
 * Puts the whole info window together in its constructor: picture and description side by side,
 * then version, build date, licence note and the OK button below. The texts are computed once,
 * when the window is created.
 */
#include "frmInfo.h"

#include "tools.h"
#include "uVersion.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFormInfo::TFormInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(QStringLiteral("Info"));
    auto *picture = new QLabel(this);
    // The picture is fitted into 64 by 64 without distortion, so one of 128 by 64 would become 64
    // by 32.
    picture->setPixmap(QPixmap(QStringLiteral(":/icons/program.png")).scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto *about = new QLabel(QStringLiteral("<b>Kelmirad</b><br>Anforderungsbriefe nach §18 KWG: aus den Host-Daten "
                                            "erstellte Briefe, Listen, Druck, E-Mail und Archiv."),
                             this);
    about->setWordWrap(true);
    LabelVersion = new QLabel(QStringLiteral("Version: ") + GetVersionString(), this);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    // The build date is the modification time of the running program file, not a value compiled
    // in, so anything that changes that time changes the date shown. A file last modified on 5
    // March 2024 gives "Build: 05.03.2024".
    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    LabelBuild = new QLabel(QStringLiteral("Build: ") + built.date().toString(QStringLiteral("dd.MM.yyyy")), this);
    LabelBuild->setObjectName(QStringLiteral("LabelBuild"));
    auto *licence = new QLabel(QStringLiteral("Für verschlüsselte Pakete verwendet Kelmirad das Programm 7zz (7-Zip), "
                                              "das unter der GNU LGPL steht."),
                               this);
    licence->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(about, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(LabelVersion);
    layout->addWidget(LabelBuild);
    layout->addWidget(licence);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}
