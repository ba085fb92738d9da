#pragma once

// The skill picker bar of the composer: the chosen skill's chip and the form of its inputs, read from the
// conversation's skill composer. The bar keeps nothing of its own; entries go straight to the composer.

#include "core/listmodel.h"
#include "records/files.h"
#include "records/skill.h"
#include "shell/textlistmodel.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("skills/skillcomposermodel.h")

namespace kov {

class SkillComposerModel;

// What the bar reads of a skill composer.
struct SkillPickerState
{
    std::optional<Skill> selected;
    QMap<QString, QString> values;
    QMap<QString, QString> issues;
    bool showsIssues = false;
    QStringList capabilityProblems;
    QList<File> readyFiles;
    QStringList repositories;
};

// One input row of the form.
struct SkillInputRow
{
    enum class Control { text, file, repository };

    QString name;
    QString title; // the label, with " (optional)" when the input may stay empty
    QString label;
    Control control = Control::text;
    QString value;
    QList<std::pair<QString, QString>> options; // pickers: (shown text, value), the empty choice first
    QString issue;                              // empty while hidden or when there is none

    friend bool operator==(const SkillInputRow &, const SkillInputRow &) = default;
};

// The form's inputs, one row each, kept by name: an entry changes its row's roles, so the field the user types
// into stays the same item.
class SkillInputListModel : public ListModel<SkillInputRow>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The inputs of the skill picker.")

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        TitleRole,
        LabelRole,
        ControlRole, // "text", "file" or "repository"
        ValueRole,
        OptionsRole,      // the picker's choices: `text` and `value` each
        CurrentIndexRole, // the choice whose value is the entered one, else the empty choice
        IssueRole,
    };
    Q_ENUM(Role)

    explicit SkillInputListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const SkillInputRow &row, int role) const override;
};

class SkillPickerPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(kov::SkillComposerModel *composer READ composer WRITE setComposer NOTIFY composerChanged FINAL)
    Q_PROPERTY(bool hasSkill READ hasSkill NOTIFY changed FINAL)
    Q_PROPERTY(QString skillName READ skillName NOTIFY changed FINAL)
    Q_PROPERTY(QString description READ description NOTIFY changed FINAL)
    Q_PROPERTY(QString inputsLabel READ inputsLabel NOTIFY changed FINAL)
    Q_PROPERTY(kov::TextListModel *capabilityProblems READ capabilityProblems CONSTANT FINAL)
    Q_PROPERTY(kov::SkillInputListModel *inputs READ inputs CONSTANT FINAL)
    Q_PROPERTY(QString removeSkill READ removeSkill CONSTANT FINAL)
    Q_PROPERTY(QString skillLabel READ skillLabel CONSTANT FINAL)

public:
    explicit SkillPickerPresentation(QObject *parent = nullptr);

    static QString removeSkill() { return tr("Remove skill"); }
    static QString skillLabel() { return tr("Skill"); }
    static QString chooseFile() { return tr("Choose a file"); }
    static QString chooseRepository() { return tr("Choose a repository"); }

    static QList<SkillInputRow> inputRows(const SkillPickerState &state);

    SkillComposerModel *composer() const;
    void setComposer(SkillComposerModel *composer);
    // Without a composer: shows this state (fixed scenes); entries then change only this state.
    void setState(const SkillPickerState &state);
    const SkillPickerState &state() const { return m_state; }

    bool hasSkill() const { return m_state.selected.has_value(); }
    QString skillName() const;
    QString description() const;
    QString inputsLabel() const;
    TextListModel *capabilityProblems() const { return m_capabilityProblems; }
    SkillInputListModel *inputs() const { return m_inputs; }

    Q_INVOKABLE void setValue(const QString &name, const QString &value);
    // Drops the chosen skill, its values and the shown problems.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void composerChanged();
    void changed();

private:
    void refresh();

    // Watched through QObject: the composer's class stays incomplete here.
    QPointer<QObject> m_watched;
    SkillComposerModel *m_composer = nullptr;
    SkillPickerState m_state;
    TextListModel *m_capabilityProblems;
    SkillInputListModel *m_inputs;
};

} // namespace kov
