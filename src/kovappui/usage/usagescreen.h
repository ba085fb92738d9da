#pragma once

// The words and rules of the Usage panel: the month switch, the report area (spinner, empty month or the
// breakdowns) and one list per breakdown. The usage model holds the report, its texts and ranked rows.

#include "modelchoice/modelcatalogmodel.h"
#include "usage/usagemodel.h"
#include "usage/usagerowlistmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class UsageScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("usage/usagemodel.h")
    Q_PROPERTY(kov::UsageModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The account's model catalogue, which names the models of the rows: loaded when the panel first loads,
    // and the rows named anew when it arrives.
    Q_PROPERTY(kov::ModelCatalogModel *catalog READ catalog WRITE setCatalog NOTIFY catalogChanged FINAL)
    Q_PROPERTY(kov::UsageScreen::Report report READ report NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString costAccessible READ costAccessible NOTIFY stateChanged FINAL)
    // The model's header, read here so the panel follows one signal.
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString totalText READ totalText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString stepsText READ stepsText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsTotals READ showsTotals NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isShowingPrevious READ isShowingPrevious NOTIFY stateChanged FINAL)
    Q_PROPERTY(kov::UsageRowListModel *kovRows READ kovRows CONSTANT FINAL)
    Q_PROPERTY(kov::UsageRowListModel *modelRows READ modelRows CONSTANT FINAL)
    Q_PROPERTY(kov::UsageRowListModel *featureRows READ featureRows CONSTANT FINAL)
    Q_PROPERTY(kov::UsageRowListModel *mcpRows READ mcpRows CONSTANT FINAL)
    Q_PROPERTY(QString thisMonth READ thisMonth CONSTANT FINAL)
    Q_PROPERTY(QString lastMonth READ lastMonth CONSTANT FINAL)
    Q_PROPERTY(QString monthSwitchLabel READ monthSwitchLabel CONSTANT FINAL)
    Q_PROPERTY(QString emptyMonth READ emptyMonth CONSTANT FINAL)
    Q_PROPERTY(QString byKov READ byKov CONSTANT FINAL)
    Q_PROPERTY(QString byModel READ byModel CONSTANT FINAL)
    Q_PROPERTY(QString byFeature READ byFeature CONSTANT FINAL)
    Q_PROPERTY(QString mcpCalls READ mcpCalls CONSTANT FINAL)

public:
    // What the report area shows. Upper case: QML reads no lower-case enumerator.
    enum class Report { Spinner, EmptyMonth, Breakdowns };
    Q_ENUM(Report)

    explicit UsageScreen(QObject *parent = nullptr);

    static Report report(bool hasSummary, bool isLoading, bool isEmpty);
    static QString costAccessible(const QString &total); // "Cost $1.20"
    // The total and the steps: not for a month that failed to load with nothing remembered, where "$0.00"
    // beside the error would say there was no usage.
    static bool showsTotals(bool hasSummary, bool hasError);

    UsageModel *model() const { return m_model; }
    void setModel(UsageModel *model);
    ModelCatalogModel *catalog() const { return m_catalog; }
    void setCatalog(ModelCatalogModel *catalog);

    Report report() const;
    QString costAccessible() const;
    QString monthTitle() const { return m_model ? m_model->monthTitle() : QString(); }
    QString totalText() const { return m_model ? m_model->totalText() : QString(); }
    QString stepsText() const { return m_model ? m_model->stepsText() : QString(); }
    QString errorMessage() const { return m_model ? m_model->errorMessage() : QString(); }
    bool isShowingPrevious() const { return m_model && m_model->isShowingPrevious(); }
    bool showsTotals() const;
    UsageRowListModel *kovRows() const { return m_kovRows; }
    UsageRowListModel *modelRows() const { return m_modelRows; }
    UsageRowListModel *featureRows() const { return m_featureRows; }
    UsageRowListModel *mcpRows() const { return m_mcpRows; }

    static QString thisMonth() { return tr("This month"); }
    static QString lastMonth() { return tr("Last month"); }
    static QString monthSwitchLabel() { return tr("Month"); }
    static QString emptyMonth() { return tr("No usage in this month."); }
    static QString byKov() { return tr("By Kov"); }
    static QString byModel() { return tr("By model"); }
    static QString byFeature() { return tr("By feature"); }
    static QString mcpCalls() { return tr("MCP tool calls"); }

    Q_INVOKABLE void load();
    // The month switch: last month when `previous`, this month otherwise.
    Q_INVOKABLE void select(bool previous);

Q_SIGNALS:
    void modelChanged();
    void catalogChanged();
    void stateChanged();

private:
    void refresh();

    QPointer<UsageModel> m_model;
    QPointer<ModelCatalogModel> m_catalog;
    UsageRowListModel *m_kovRows;
    UsageRowListModel *m_modelRows;
    UsageRowListModel *m_featureRows;
    UsageRowListModel *m_mcpRows;
};

} // namespace kov
