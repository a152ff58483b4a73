#pragma once

#include "uWGLock.h"

#include <QListWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TFormFelderSelect;

// A template list that takes the entries dragged from its partner list; a drag carries the list it
// comes from and the template's name.
class TTemplateList : public QListWidget {
    Q_OBJECT
public:
    TTemplateList(const QString &name, const QString &partner, QWidget *parent = nullptr);

    static QString MimeType();
    static QMimeData *DragData(const QString &fromList, const QString &vorlagename);
    // The template a drag brings from the partner list; empty for anything else.
    QString DroppedName(const QMimeData *data) const;

signals:
    void TemplateDropped(const QString &vorlagename);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString m_partner;
};

// The page "Vorlagen" of the administration: the active and inactive letter templates, the details
// of the one chosen and its attachment ("Vordruck als Anlage"), each change stored at once in table
// Vorlage. Filling the controls stores nothing: the group template and the attachment are filled
// under their locks.
class TFrameAdminTemplates : public QWidget {
    Q_OBJECT
public:
    explicit TFrameAdminTemplates(QWidget *parent = nullptr);
    ~TFrameAdminTemplates() override;

    // The template folder as the dialog shows it (it may not be saved yet).
    std::function<QString()> TemplateFolder;
    // "Dokument anlegen" in the folder: the new name without extension, or nothing when cancelled.
    std::function<std::optional<QString>(const QString &folder)> CreateDocument;
    // Called with true when a template is opened for editing, with false when its editing ended.
    std::function<void(bool editing)> ShowEditing;

    void FillTemplates();
    // Creates the window "Variablen", not shown yet; it lives as long as the page.
    void CreateVariablen();
    // Shows the template chosen in either list: type, group template, dunning level, file date, attachment.
    void SelectTemplate(QListWidgetItem *item);
    void StoreBriefart();
    void StoreGroupIdentMahnstufe();
    void SwitchTemplate(bool toActive);
    // Moves the named template to the active or the inactive list.
    void SwitchNamed(const QString &vorlagename, bool toActive);
    void NewTemplate();
    void EditTemplate();
    void ImportTemplate();
    void InventoryTemplate();
    void InventoryAll();
    void ShowFields();
    void ChangeType();
    // "Vordruck als Anlage" of the template chosen.
    void AttachmentNew();
    void AttachmentAssign();
    void AttachmentRelease();
    void AttachmentEdit();
    // Page count or print switch changed by the user.
    void StoreAttachmentControls();

    QString AttachmentFolder() const;

    TTemplateList *ListActive = nullptr;
    TTemplateList *ListInactive = nullptr;
    // The template selected in either list; below 1 none.
    int xVorlageNr = 0;
    QComboBox *ComboBriefart = nullptr;
    QComboBox *ComboGroupIdent = nullptr;
    QLineEdit *EditMahnstufe = nullptr;
    QLabel *LabelVorlageDatum = nullptr;
    QLabel *LabelAnlage = nullptr;
    QSpinBox *SpinAnlageSeiten = nullptr;
    QCheckBox *CheckAnlageDrucken = nullptr;
    QLabel *LabelAnlagePfad = nullptr;
    QAction *ActionEdit = nullptr;
    QAction *ActionFields = nullptr;
    QAction *ActionType = nullptr;
    TFormFelderSelect *Variablen = nullptr;

    std::shared_ptr<kelmirad::IWGLock> FVorlageDokumentChangeLock = kelmirad::TWGLock::Create();
    std::shared_ptr<kelmirad::IWGLock> FGroupIdentLock = kelmirad::TWGLock::Create();

private:
    // The active template chosen, or null after "Bitte erst eine aktive Vorlage auswählen.".
    QListWidgetItem *selectedActive();
    // Opens the template's file for editing beside "Variablen"; false when it could not be opened.
    bool openForEditing(int vorlagenr, const QString &file);
    void showAttachment();
    // Writes the attachment shown; false after the message.
    bool storeAttachment();
    bool needsTemplate();
    void editingEnded();

    QString m_attachmentName;
    QString m_attachmentPath;
};
