#pragma once

// The words and actions of the settings panel's daily spend ceiling: the ceiling field, today's use, the
// check of what is typed and Save. The account's budget model does the work.

#include "schedule/budgetmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class BudgetScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::BudgetModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The check of the typed ceiling, once something is typed: an empty field is no mistake yet.
    Q_PROPERTY(QString validationText READ validationText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString header READ header CONSTANT FINAL)
    Q_PROPERTY(QString footer READ footer CONSTANT FINAL)
    Q_PROPERTY(QString fieldLabel READ fieldLabel CONSTANT FINAL)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT FINAL)
    Q_PROPERTY(QString saveTitle READ saveTitle CONSTANT FINAL)

public:
    explicit BudgetScreen(QObject *parent = nullptr);
    ~BudgetScreen() override;

    // What the field's check says for `typed`, given the model's sentence for it.
    static QString validationText(const QString &typed, const QString &modelSentence);

    BudgetModel *model() const { return m_model; }
    void setModel(BudgetModel *model);
    QString validationText() const;

    static QString header() { return tr("Daily spend ceiling"); }
    static QString footer() { return tr("The most tokens your Kovs may use in a day, by hand and on a schedule."); }
    static QString fieldLabel() { return tr("Tokens per day"); }
    static QString placeholder() { return tr("For example 200000"); }
    static QString saveTitle() { return tr("Save"); }

    // Loads the budget; each time the settings show.
    Q_INVOKABLE void load();
    // Saves the typed ceiling; the save ends even when the settings close first.
    Q_INVOKABLE void save();

Q_SIGNALS:
    void modelChanged();
    void stateChanged();

private:
    QPointer<BudgetModel> m_model;
    // Last: cancelled first.
};

} // namespace kov
