#pragma once

// One Kov's model choice while its editor is open: automatic choice or one model pinned from the catalogue.
// It holds the choice as saved and as edited, which catalogue models to offer and the texts of the model
// section. It saves nothing: the Kov editor sends changedChoice() with its request and commits the Kov the
// service returns.

#include "core/listmodel.h"
#include "modelchoice/modelcatalogmodel.h"
#include "records/account.h"
#include "records/modelcatalog.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace kov {

// The catalogue models offered for pinning, one row per model id.
class ModelOptionListModel : public ListModel<ModelInfo>
{
    Q_OBJECT

public:
    enum Role {
        ModelIdRole = Qt::UserRole + 1,
        DisplayNameRole,
        DescriptionRole,       // may be empty
        SpeedLabelRole,        // "Fast", "Balanced", "Slower" or the service's own word
        CostSymbolsRole,       // "$$$"
        CostAccessibilityRole, // "Relative cost 3 of 5"
        FeatureLabelsRole,     // QStringList: "Tools", "Files", "Long context", then the others
        DeprecationTextRole,   // the retirement notice; empty for a model that is not being retired
    };
    Q_ENUM(Role)

    explicit ModelOptionListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const ModelInfo &model, int role) const override;
};

class ModelChoiceModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(kov::ModelCatalogModel *catalog READ catalog CONSTANT FINAL)
    Q_PROPERTY(bool isAutomatic READ isAutomatic NOTIFY isAutomaticChanged FINAL)
    Q_PROPERTY(QString pinnedModelId READ pinnedModelIdText NOTIFY pinnedModelIdChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool isIncomplete READ isIncomplete NOTIFY isIncompleteChanged FINAL)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged FINAL)
    Q_PROPERTY(bool isCatalogLoaded READ isCatalogLoaded NOTIFY isCatalogLoadedChanged FINAL)
    Q_PROPERTY(
        bool showsMissingPinnedWarning READ showsMissingPinnedWarning NOTIFY showsMissingPinnedWarningChanged FINAL)
    Q_PROPERTY(QString automaticModelsText READ automaticModelsText NOTIFY automaticModelsTextChanged FINAL)
    Q_PROPERTY(kov::ModelOptionListModel *models READ modelList CONSTANT FINAL)

public:
    // The display names of the fast and the stronger model of automatic choice.
    struct AutomaticModels
    {
        std::optional<QString> small;
        std::optional<QString> large;
        friend bool operator==(const AutomaticModels &, const AutomaticModels &) = default;
    };

    // Starts from the Kov's saved choice. Creating a Kov passes a blank one (automatic, no model id, no
    // resolved models). `catalog` is the account's catalogue model; while it is gone no catalogue is loaded.
    ModelChoiceModel(const Kov &kov, ModelCatalogModel *catalog, QObject *parent = nullptr);
    ~ModelChoiceModel() override;

    static QString automaticTitle();       // "Automatic (recommended)"
    static QString automaticExplanation(); // "Uses a fast model for simple messages and …"
    static QString pinnedTitle();          // "Choose a model"
    static QString pinnedExplanation();    // "Every reply from this Kov uses the model you pick."
    static QString unchangedNote();        // "Changing the model does not change this Kov's history, …"

    ModelCatalogModel *catalog() const { return m_catalog; }

    // The choice as saved on the service.
    KovModelChoice original() const { return m_original; }
    // The models the service resolved for this Kov, from the saved Kov.
    std::optional<ResolvedModels> resolved() const { return m_resolved; }
    // The mode the user selected: automatic, or choose a model.
    bool isAutomatic() const { return m_isAutomatic; }
    // The model the user picked; kept while the user switches to automatic and back. An empty id is an id.
    std::optional<QString> pinnedModelId() const { return m_pinnedModelId; }
    QString pinnedModelIdText() const { return m_pinnedModelId.value_or(QString()); }
    // A sentence about the choice, written by the Kov editor; empty when there is none.
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &text);

    // The choice as edited; nothing while "Choose a model" is selected with no model picked.
    std::optional<KovModelChoice> choice() const;
    bool isIncomplete() const { return !choice(); }
    // The edited choice is complete and differs from the saved one.
    bool hasChanges() const;
    // choice() when hasChanges(), else nothing: what a create or update request carries.
    std::optional<KovModelChoice> changedChoice() const;
    // The catalogue's models in its order, without hidden ones unless hidden is the current pick.
    QList<ModelInfo> models() const;
    ModelOptionListModel *modelList() const { return m_modelList; }
    bool isCatalogLoaded() const;
    // The saved pinned model is missing from the loaded catalogue and is still the one selected.
    bool showsMissingPinnedWarning() const;
    AutomaticModels automaticModels() const;
    // "Fast model: A. Stronger model: B."; empty when neither model is known.
    QString automaticModelsText() const;
    // The retirement notice of a deprecated model; empty for any other.
    static QString deprecationText(const ModelInfo &model);

    // The three actions of the model section; each clears errorMessage.
    Q_INVOKABLE void selectAutomatic();
    Q_INVOKABLE void selectChooseModel();
    Q_INVOKABLE void select(const QString &modelId);

    // The Kov the service returned after a save becomes the saved choice; what the user selected stays.
    void commit(const Kov &kov);

    // The sentence the editor shows when the service refused the chosen model.
    static QString modelUnavailableMessage();

Q_SIGNALS:
    void isAutomaticChanged();
    void pinnedModelIdChanged();
    void errorMessageChanged();
    void choiceChanged();
    void isIncompleteChanged();
    void hasChangesChanged();
    void isCatalogLoadedChanged();
    void showsMissingPinnedWarningChanged();
    void automaticModelsTextChanged();

private:
    static KovModelChoice savedChoice(const Kov &kov);

    void setOriginal(const KovModelChoice &choice);
    void setResolved(const std::optional<ResolvedModels> &resolved);
    void setIsAutomatic(bool value);
    void setPinnedModelId(const std::optional<QString> &id);
    void updateDerived();

    QPointer<ModelCatalogModel> m_catalog;
    KovModelChoice m_original;
    std::optional<ResolvedModels> m_resolved;
    bool m_isAutomatic = true;
    std::optional<QString> m_pinnedModelId;
    QString m_errorMessage;
    ModelOptionListModel *m_modelList; // a child

    struct Derived
    {
        std::optional<KovModelChoice> choice;
        bool hasChanges = false;
        bool isCatalogLoaded = false;
        bool showsMissingPinnedWarning = false;
        QString automaticModelsText;
    };
    Derived m_derived;
};

} // namespace kov
