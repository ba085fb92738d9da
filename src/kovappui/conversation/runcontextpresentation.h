#pragma once

// The "Why this reply?" panel: what one run used, section by section, from the run's context snapshot
// and the memory records it was given or had to leave out.

#include "conversation/runmemorylistmodel.h"
#include "conversation/runsteplistmodel.h"
#include "modelchoice/routingtext.h"
#include "records/runcontext.h"
#include "shell/textlistmodel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace kov {

class RunContextModel;

// What the panel draws from.
struct RunContextState
{
    std::optional<RunContextSnapshot> context; // empty until loaded
    bool isLoading = false;
    QString errorMessage;
    QList<RunContextMemoryItem> injected;
    QList<RunContextMemoryItem> omitted;
    std::optional<QString> omittedReasonText;
};

// The panel's sections; an empty header means the section is not drawn.
struct RunContextSections
{
    QString error;
    bool showsProgress = false;
    bool hasContext = false;
    QString configVersion;
    QString modelTitle; // "Model" or "Models"
    QString models;
    QString skill;
    QList<StepRow> steps;
    QString stepsFooter;
    QString memorySummary;
    QString omittedReason;
    QString usedHeader;
    QString leftOutHeader;
    QStringList tools;
    QString toolsEmpty;
    QStringList attachments;
    QString attachmentsEmpty;
};

class RunContextPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The run's model; the panel shows its state and load() asks it to load.
    Q_PROPERTY(kov::RunContextModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY changed FINAL)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed FINAL)
    Q_PROPERTY(bool hasContext READ hasContext NOTIFY changed FINAL)
    Q_PROPERTY(QString configVersion READ configVersion NOTIFY changed FINAL)
    Q_PROPERTY(QString modelTitle READ modelTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString models READ models NOTIFY changed FINAL)
    Q_PROPERTY(QString skill READ skill NOTIFY changed FINAL)
    Q_PROPERTY(kov::RunStepListModel *steps READ steps CONSTANT FINAL)
    Q_PROPERTY(QString stepsFooter READ stepsFooter NOTIFY changed FINAL)
    Q_PROPERTY(QString memorySummary READ memorySummary NOTIFY changed FINAL)
    Q_PROPERTY(QString omittedReason READ omittedReason NOTIFY changed FINAL)
    Q_PROPERTY(QString usedHeader READ usedHeader NOTIFY changed FINAL)
    Q_PROPERTY(kov::RunMemoryListModel *used READ used CONSTANT FINAL)
    Q_PROPERTY(QString leftOutHeader READ leftOutHeader NOTIFY changed FINAL)
    Q_PROPERTY(kov::RunMemoryListModel *leftOut READ leftOut CONSTANT FINAL)
    Q_PROPERTY(kov::TextListModel *tools READ tools CONSTANT FINAL)
    Q_PROPERTY(QString toolsEmpty READ toolsEmpty NOTIFY changed FINAL)
    Q_PROPERTY(kov::TextListModel *attachments READ attachments CONSTANT FINAL)
    Q_PROPERTY(QString attachmentsEmpty READ attachmentsEmpty NOTIFY changed FINAL)

    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString thisReply READ thisReply CONSTANT FINAL)
    Q_PROPERTY(QString configVersionTitle READ configVersionTitle CONSTANT FINAL)
    Q_PROPERTY(QString skillTitle READ skillTitle CONSTANT FINAL)
    Q_PROPERTY(QString stepsHeader READ stepsHeader CONSTANT FINAL)
    Q_PROPERTY(QString memoryHeader READ memoryHeader CONSTANT FINAL)
    Q_PROPERTY(QString toolsHeader READ toolsHeader CONSTANT FINAL)
    Q_PROPERTY(QString attachmentsHeader READ attachmentsHeader CONSTANT FINAL)
    Q_PROPERTY(QString currentRecordsNote READ currentRecordsNote CONSTANT FINAL)

public:
    using ModelName = std::function<QString(const QString &modelId)>;

    explicit RunContextPresentation(QObject *parent = nullptr);

    static QString title() { return tr("Why this reply?"); }
    static QString thisReply() { return tr("This reply"); }
    static QString configVersionTitle() { return tr("Kov configuration version"); }
    static QString skillTitle() { return tr("Skill"); }
    static QString stepsHeader() { return tr("Steps"); }
    static QString memoryHeader() { return tr("Memory"); }
    static QString toolsHeader() { return tr("Tools"); }
    static QString attachmentsHeader() { return tr("Attachments"); }
    static QString currentRecordsNote()
    {
        return tr("Records show their current text. If you edited one after this run, the run used the older "
                  "text.");
    }

    // The rules of the run's context, each from the snapshot alone.
    static QList<StepRow> stepRows(const RunContextSnapshot &snapshot, const ModelName &modelName);
    static QString modelsText(const RunContextSnapshot &snapshot, const ModelName &modelName);
    static std::optional<QString> skillText(const RunContextSnapshot &snapshot);
    static bool hasEscalation(const RunContextSnapshot &snapshot);
    static QString memorySummary(const RunContextSnapshot &snapshot);

    static RunContextSections sections(const RunContextState &state, const ModelName &modelName);

    // The state a run context model holds now.
    static RunContextState state(const RunContextModel &model);

    RunContextModel *model() const;
    // Shows the model's state from now on, model ids named as the model names them.
    void setModel(RunContextModel *model);
    // Starts the model's load; the panel calls it when it comes on screen.
    Q_INVOKABLE void load();

    // How a model id is shown; the id's short name until set.
    void setModelName(ModelName modelName);
    void setState(const RunContextState &state);
    const RunContextState &state() const { return m_state; }

    QString error() const { return m_sections.error; }
    bool showsProgress() const { return m_sections.showsProgress; }
    bool hasContext() const { return m_sections.hasContext; }
    QString configVersion() const { return m_sections.configVersion; }
    QString modelTitle() const { return m_sections.modelTitle; }
    QString models() const { return m_sections.models; }
    QString skill() const { return m_sections.skill; }
    RunStepListModel *steps() const { return m_steps; }
    QString stepsFooter() const { return m_sections.stepsFooter; }
    QString memorySummary() const { return m_sections.memorySummary; }
    QString omittedReason() const { return m_sections.omittedReason; }
    QString usedHeader() const { return m_sections.usedHeader; }
    RunMemoryListModel *used() const { return m_used; }
    QString leftOutHeader() const { return m_sections.leftOutHeader; }
    RunMemoryListModel *leftOut() const { return m_leftOut; }
    TextListModel *tools() const { return m_tools; }
    QString toolsEmpty() const { return m_sections.toolsEmpty; }
    TextListModel *attachments() const { return m_attachments; }
    QString attachmentsEmpty() const { return m_sections.attachmentsEmpty; }

Q_SIGNALS:
    void modelChanged();
    void changed();

private:
    void update();
    void refreshFromModel();

    QPointer<RunContextModel> m_model;
    QList<QMetaObject::Connection> m_connections;
    // The model's load runs under the model's own cancellation; this only holds it while it runs.

    ModelName m_modelName;
    RunContextState m_state;
    RunContextSections m_sections;
    RunStepListModel *m_steps;
    RunMemoryListModel *m_used;
    RunMemoryListModel *m_leftOut;
    TextListModel *m_tools;
    TextListModel *m_attachments;
};

} // namespace kov
