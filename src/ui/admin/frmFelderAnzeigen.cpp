/*
 * Shows which placeholders a template uses, one tab per section. The constructor builds the tabs
 * and the index of their lists; Prepare looks up the template's number by name and fills the lists
 * from TVorlageFeld. MyShowModal is Prepare followed by exec, so Prepare alone serves to fill the
 * dialog unseen.
 */
#include "frmFelderAnzeigen.h"

#include "clsVorlage.h"
#include "clsVorlageFeld.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFormFelderAnzeigen::TFormFelderAnzeigen(TVorlage &vorlagen, TVorlageFeld &felder, QWidget *parent)
    : QDialog(parent), m_vorlagen(vorlagen), m_felder(felder)
{
    setObjectName(QStringLiteral("FormFelderAnzeigen"));
    setWindowTitle(QStringLiteral("Feldverwendung"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    LabelVorlage = new QLabel(this);
    QFont bold = LabelVorlage->font();
    bold.setBold(true);
    LabelVorlage->setFont(bold);
    layout->addWidget(LabelVorlage);
    Pages = new QTabWidget(this);
    // Page order as shown; each page lists the section of that number.
    const struct {
        const char *caption;
        int section;
    } pages[] = {{"Dokument", 5}, {"Kopfzeile 1", 1}, {"Fußzeile 1", 2}, {"Kopfzeile ff", 3}, {"Fußzeile ff", 4}};
    // Sized beforehand because the pages are not created in section order.
    Lists = QList<QListWidget *>(5, nullptr);
    for (const auto &p : pages) {
        auto *list = new QListWidget(Pages);
        Pages->addTab(list, QString::fromUtf8(p.caption));
        // Lists is indexed by section number minus one, not by tab: "Dokument" is tab 0 but
        // section 5, so its list is Lists[4], while "Kopfzeile 1" is tab 1 and Lists[0].
        Lists[p.section - 1] = list;
    }
    layout->addWidget(Pages, 1);
    auto *buttons = new QHBoxLayout;
    auto *close = new QPushButton(QStringLiteral("Schließen"), this);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(360, 420);
}

void TFormFelderAnzeigen::Prepare(const QString &vorlagename)
{
    xVorlageName = vorlagename;
    xVorlageNr = m_vorlagen.GetVorlagenr(vorlagename);
    LabelVorlage->setText(vorlagename);
    const QList<QStringList> sections = m_felder.SectionNames(xVorlageNr);
    for (int s = 0; s < Lists.size(); ++s) {
        Lists[s]->clear();
        // value() yields an empty list for a section that is not there, so its page stays empty.
        Lists[s]->addItems(sections.value(s));
    }
}

int TFormFelderAnzeigen::MyShowModal(const QString &vorlagename)
{
    Prepare(vorlagename);
    return exec();
}
