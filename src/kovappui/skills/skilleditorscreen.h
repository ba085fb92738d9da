#pragma once

#include "shell/labelvaluelistmodel.h"
#include "shell/panelrouter.h"
#include "skills/skilleditormodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <utility>

namespace kov {

// The skill editor panel over the editor model the panel carries.
class SkillEditorScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::SkillEditorModel *editor READ editor WRITE setEditor NOTIFY editorChanged FINAL)
    Q_PROPERTY(kov::PanelRouter *panels MEMBER m_panels NOTIFY editorChanged FINAL)
    // The id of the editor's own panel: a save closes that panel only.
    Q_PROPERTY(QString panelId MEMBER m_panelId NOTIFY editorChanged FINAL)
    Q_PROPERTY(QString sourceNote READ sourceNote NOTIFY editorChanged FINAL)
    Q_PROPERTY(QString saveText READ saveText NOTIFY editorChanged FINAL)
    Q_PROPERTY(QString conflictText READ conflictText NOTIFY conflictChanged FINAL)
    Q_PROPERTY(QString useServerText READ useServerText NOTIFY conflictChanged FINAL)
    Q_PROPERTY(QString seeServerText READ seeServerText NOTIFY conflictChanged FINAL)
    Q_PROPERTY(QString saveNote READ saveNote NOTIFY saveNoteChanged FINAL)
    Q_PROPERTY(bool saveNoteIsAlert READ saveNoteIsAlert NOTIFY saveNoteChanged FINAL)
    // The definition saved elsewhere, as the detail panel shows one.
    Q_PROPERTY(kov::LabelValueListModel *conflictDefinition READ conflictDefinition CONSTANT FINAL)
    // The capabilities and input kinds offered: each its title as the label and its stored value (the kinds
    // in the order of a row's kindIndex).
    Q_PROPERTY(kov::LabelValueListModel *capabilities READ capabilities CONSTANT FINAL)
    Q_PROPERTY(kov::LabelValueListModel *inputKinds READ inputKinds CONSTANT FINAL)

public:
    explicit SkillEditorScreen(QObject *parent = nullptr);

    SkillEditorModel *editor() const { return m_editor; }
    void setEditor(SkillEditorModel *editor);

    QString sourceNote() const;
    QString saveText() const;
    QString conflictText() const;
    QString useServerText() const;
    // "See revision 4": the fold that shows the revision saved elsewhere.
    QString seeServerText() const;
    // Beside Save, however far the form is scrolled: why Save is off or the last save failed. The first
    // problem, else the review a new skill still needs, else the last save's sentence; empty while a save
    // runs or when there is nothing to say.
    QString saveNote() const;
    // The last save's sentence, in the alert colour; the rest in the problems' colour.
    bool saveNoteIsAlert() const;
    LabelValueListModel *conflictDefinition() const { return m_conflictDefinition; }
    LabelValueListModel *capabilities() const { return m_capabilities; }
    LabelValueListModel *inputKinds() const { return m_inputKinds; }

    Q_INVOKABLE static QString text(const QString &key);

    // Saves; a saved skill closes the editor's own panel, wherever it is on the stack.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void editorChanged();
    void conflictChanged();
    void saveNoteChanged();

private:
    // The save note and whether it is the last save's sentence.
    std::pair<QString, bool> note() const;
    void refreshConflict();

    QPointer<SkillEditorModel> m_editor;
    QPointer<PanelRouter> m_panels;
    QString m_panelId;
    LabelValueListModel *m_conflictDefinition; // a child
    LabelValueListModel *m_capabilities;       // a child
    LabelValueListModel *m_inputKinds;         // a child
};

} // namespace kov
