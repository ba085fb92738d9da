#pragma once

// A Kov's "Can ask other Kovs" panel: whether it may hand bounded tasks to other Kovs, to every other
// active Kov or only to chosen ones, and Save. After a failed load it offers "Try again" beside the error
// and nothing can be saved: a save never widens delegation over settings the user did not see.

#include "delegation/delegationcandidatelistmodel.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("delegation/delegationfeature.h")
Q_MOC_INCLUDE("delegation/kovdelegationmodel.h")
Q_MOC_INCLUDE("shell/panelrouter.h")

namespace kov {

class DelegationFeature;
class KovDelegationModel;
class PanelRouter;

class KovDelegationScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::KovDelegationModel *model READ model NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::DelegationCandidateListModel *candidates READ candidates CONSTANT FINAL)
    Q_PROPERTY(bool showsModes READ showsModes NOTIFY changed FINAL)
    Q_PROPERTY(bool showsList READ showsList NOTIFY changed FINAL)
    Q_PROPERTY(QString droppedText READ droppedText NOTIFY changed FINAL)
    Q_PROPERTY(QString switchHint READ switchHint NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString allDetail READ allDetail NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString switchTitle READ switchTitle CONSTANT FINAL)
    Q_PROPERTY(QString modesHeader READ modesHeader CONSTANT FINAL)
    Q_PROPERTY(QString allTitle READ allTitle CONSTANT FINAL)
    Q_PROPERTY(QString selectedTitle READ selectedTitle CONSTANT FINAL)
    Q_PROPERTY(QString selectedDetail READ selectedDetail CONSTANT FINAL)
    Q_PROPERTY(QString listHeader READ listHeader CONSTANT FINAL)
    Q_PROPERTY(QString listFooter READ listFooter CONSTANT FINAL)
    Q_PROPERTY(QString saveText READ saveText CONSTANT FINAL)
    Q_PROPERTY(QString tryAgainText READ tryAgainText CONSTANT FINAL)

public:
    explicit KovDelegationScreen(QObject *parent = nullptr);
    ~KovDelegationScreen() override;

    // Makes and loads the settings of the shown panel's Kov; the panel owns them.
    Q_INVOKABLE void open(kov::DelegationFeature *feature, kov::PanelRouter *panels);
    // A model made elsewhere (scenes, tests), not owned.
    Q_INVOKABLE void show(kov::KovDelegationModel *model, const QString &kovName);

    KovDelegationModel *model() const;
    DelegationCandidateListModel *candidates() const { return m_candidates; }
    bool showsModes() const;
    bool showsList() const;
    // Empty while no saved recipient was left out.
    QString droppedText() const;
    QString switchHint() const;
    QString allDetail() const { return allDetailFor(m_kovName); }
    static QString allDetailFor(const QString &kovName);

    static QString switchTitle() { return tr("Can ask other Kovs"); }
    static QString modesHeader() { return tr("Can ask"); }
    static QString allTitle() { return tr("All Kovs"); }
    static QString selectedTitle() { return tr("Selected Kovs"); }
    static QString selectedDetail() { return tr("Only the Kovs you choose below."); }
    static QString listHeader() { return tr("Kovs it may ask"); }
    static QString listFooter() { return tr("Only active Kovs are listed. Archived Kovs cannot receive new tasks."); }
    static QString saveText() { return tr("Save"); }
    static QString tryAgainText() { return tr("Try again"); }
    static QString droppedText(int count);

    Q_INVOKABLE void chooseAll();
    Q_INVOKABLE void chooseSelected();
    Q_INVOKABLE void toggle(const QString &kovId);
    // Runs on when the panel closes.
    Q_INVOKABLE void save();
    Q_INVOKABLE void retryLoad();

Q_SIGNALS:
    void modelChanged();
    void changed();

private:
    void refresh();
    void release();

    QPointer<KovDelegationModel> m_model;
    bool m_ownsModel = false;
    QString m_kovName;
    QList<QMetaObject::Connection> m_connections;
    DelegationCandidateListModel *m_candidates;
};

} // namespace kov
