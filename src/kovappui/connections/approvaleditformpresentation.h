#pragma once

// The edit form of an approval card: an issue's title and body, or the text arguments of an MCP call, as typed;
// whether the form shows and can be saved, and what it says. Only the typed values are the form's own; a save
// goes to the store as a new version and the form closes once the store took it.

#include "connections/mcpargumentlistmodel.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class ApprovalCardPresentation;

class ApprovalEditFormPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of an approval card.")

    // An issue, or an MCP call whose inputs are all text.
    Q_PROPERTY(bool editable READ editable NOTIFY changed FINAL)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY changed FINAL)
    Q_PROPERTY(bool showsEditForm READ showsEditForm NOTIFY changed FINAL)
    // Which of the two forms shows: an issue's title and body, or one field per argument of an MCP call.
    Q_PROPERTY(bool showsIssueForm READ showsIssueForm NOTIFY changed FINAL)
    Q_PROPERTY(bool showsMcpForm READ showsMcpForm NOTIFY changed FINAL)
    Q_PROPERTY(QString editTitle READ editTitle WRITE setEditTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString editBody READ editBody WRITE setEditBody NOTIFY changed FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed FINAL)
    // The MCP form: each argument's key and text as typed, by key.
    Q_PROPERTY(kov::McpArgumentListModel *mcpEditFields READ mcpEditFields CONSTANT FINAL)

    Q_PROPERTY(QString titleLabel READ titleLabel CONSTANT FINAL)
    Q_PROPERTY(QString bodyLabel READ bodyLabel CONSTANT FINAL)
    Q_PROPERTY(QString titlePlaceholder READ titlePlaceholder CONSTANT FINAL)
    Q_PROPERTY(QString titleAccessibleName READ titleAccessibleName CONSTANT FINAL)
    Q_PROPERTY(QString bodyAccessibleName READ bodyAccessibleName CONSTANT FINAL)
    Q_PROPERTY(QString newVersionNote READ newVersionNote CONSTANT FINAL)
    Q_PROPERTY(QString editText READ editText CONSTANT FINAL)
    Q_PROPERTY(QString cancelText READ cancelText CONSTANT FINAL)
    Q_PROPERTY(QString saveText READ saveText CONSTANT FINAL)

public:
    // Made by the card, whose approval it edits.
    explicit ApprovalEditFormPresentation(ApprovalCardPresentation *card);

    bool editable() const;
    bool isEditing() const { return m_isEditing; }
    bool showsEditForm() const;
    bool showsIssueForm() const;
    bool showsMcpForm() const;
    QString editTitle() const { return m_editTitle; }
    void setEditTitle(const QString &text);
    QString editBody() const { return m_editBody; }
    void setEditBody(const QString &text);
    bool canSave() const;
    McpArgumentListModel *mcpEditFields() const { return m_mcpEditFields; }

    static QString titleLabel();
    static QString bodyLabel();
    static QString titlePlaceholder();
    static QString titleAccessibleName();
    static QString bodyAccessibleName();
    static QString newVersionNote();
    static QString editText();
    static QString cancelText();
    static QString saveText();

    // Copies the draft (an issue's title and body, or an MCP call's text arguments) into the form and opens it.
    Q_INVOKABLE void edit();
    // One argument of the MCP form, as typed.
    Q_INVOKABLE void setMcpField(const QString &key, const QString &text);
    // Closes the form and clears the card's notice and error.
    Q_INVOKABLE void cancelEdit();
    Q_INVOKABLE void save();

    // Closes the form, keeping what was typed: what it edited is gone.
    void close();

Q_SIGNALS:
    void changed();

private:
    void refreshFields();

    ApprovalCardPresentation *m_card;
    bool m_isEditing = false;
    QString m_editTitle;
    QString m_editBody;
    QHash<QString, QString> m_mcpFields;   // by argument key
    McpArgumentListModel *m_mcpEditFields; // a child
};

} // namespace kov
