#pragma once

// The skill picker bar of the composer: the chosen skill's chip and the form of its inputs, read from the
// conversation's skill composer. The bar keeps nothing of its own; entries go straight to the composer.

#include "records/files.h"
#include "records/skill.h"
#include "shell/textlistmodel.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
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
    // Rows are read one by one, so a text field is not made anew while the user types into it.
    Q_PROPERTY(int inputCount READ inputCount NOTIFY inputCountChanged FINAL)
    Q_PROPERTY(int revision READ revision NOTIFY changed FINAL)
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
    int inputCount() const;
    int revision() const { return m_revision; }
    // name, title, label, control ("text", "file" or "repository"), value, options (text and value),
    // currentIndex and issue of the input at `index`; an empty map outside the list.
    Q_INVOKABLE QVariantMap input(int index) const;

    Q_INVOKABLE void setValue(const QString &name, const QString &value);
    // Drops the chosen skill, its values and the shown problems.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void composerChanged();
    void changed();
    void inputCountChanged();

private:
    void refresh();

    // Watched through QObject: the composer's class stays incomplete here.
    QPointer<QObject> m_watched;
    SkillComposerModel *m_composer = nullptr;
    SkillPickerState m_state;
    TextListModel *m_capabilityProblems;
    int m_inputCount = 0;
    int m_revision = 0;
};

} // namespace kov
