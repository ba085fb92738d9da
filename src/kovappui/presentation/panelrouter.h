#pragma once

// The side panels of the main window: a stack of panels, the last one shown, with Back to the one beneath
// and Close for all of them. Each panel is a value of its kind with an id (which tells two panels apart)
// and the title of its header.

#include "records/account.h"
#include "records/files.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

// What the file preview panel opens: every request has its own id, so opening a file twice gives two panels.
struct FilePreviewRequest
{
    QUuid id;
    QString fileId;
    QString name;
    QString mediaType;

    // A new id for the given file.
    static FilePreviewRequest make(QString fileId, QString name, QString mediaType);

    friend bool operator==(const FilePreviewRequest &, const FilePreviewRequest &) = default;
};

class InspectorPanel
{
    Q_GADGET
    Q_PROPERTY(kov::InspectorPanel::Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    // Upper case: the panel host names the kinds in QML, which reads no lower-case enumerator.
    enum class Kind {
        None,        // no panel: what the router says while none is open, never a panel's own kind
        Settings,    // the account settings; no payload
        Files,       // the account's files; no payload
        FileDetail,  // one file's details; carries the File
        FilePreview, // one file's preview; carries a FilePreviewRequest
        KovFiles,    // the files one Kov may read; carries the Kov, closes when the selected Kov changes
        Usage,       // the month's usage; no payload
    };
    Q_ENUM(Kind)

    InspectorPanel() = default; // the settings panel
    static InspectorPanel settings() { return InspectorPanel(Kind::Settings); }
    static InspectorPanel files() { return InspectorPanel(Kind::Files); }
    static InspectorPanel fileDetail(const File &file);
    static InspectorPanel filePreview(const FilePreviewRequest &request);
    static InspectorPanel kovFiles(const Kov &kov);
    static InspectorPanel usage() { return InspectorPanel(Kind::Usage); }

    Kind kind() const { return m_kind; }
    QString id() const;    // "settings", "files", "file-<id>", "file-preview-<uuid>", "kov-files-<id>", "usage"
    QString title() const; // "Settings", "Files", the file's name, the request's name, "Files for <name>", "Usage"

    // The payload of its kind; nothing for another kind.
    std::optional<File> file() const { return m_file; }
    std::optional<FilePreviewRequest> previewRequest() const { return m_previewRequest; }
    std::optional<Kov> kov() const { return m_kov; }

    friend bool operator==(const InspectorPanel &, const InspectorPanel &) = default;

private:
    explicit InspectorPanel(Kind kind)
        : m_kind(kind)
    {}

    Kind m_kind = Kind::Settings;
    std::optional<File> m_file;
    std::optional<FilePreviewRequest> m_previewRequest;
    std::optional<Kov> m_kov;
};

// The kinds, for QML: `InspectorPanel.Settings`.
namespace InspectorPanelForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(kov::InspectorPanel)
QML_NAMED_ELEMENT(InspectorPanel)
} // namespace InspectorPanelForeign

class PanelRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY stackChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY stackChanged)
    // The shown panel's id and title; empty while none is open.
    Q_PROPERTY(QString currentId READ currentId NOTIFY stackChanged)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY stackChanged)
    // Which content the panel host loads: the shown panel's kind, None while none is open.
    Q_PROPERTY(kov::InspectorPanel::Kind currentKind READ currentKind NOTIFY stackChanged)

public:
    explicit PanelRouter(QObject *parent = nullptr);

    // In opening order; the last one is shown. Setting an equal stack notifies nothing.
    QList<InspectorPanel> stack() const { return m_stack; }
    void setStack(const QList<InspectorPanel> &stack);

    // Opens `panel` on top of the stack; a panel already on the stack is added again.
    void push(const InspectorPanel &panel);
    // Makes `panel` the only open panel, closing whatever was open.
    void show(const InspectorPanel &panel);
    // Back: removes the shown panel; nothing on an empty stack.
    Q_INVOKABLE void pop();
    // Close: empties the stack.
    Q_INVOKABLE void closeAll();
    // "Settings…": the account settings become the only open panel.
    Q_INVOKABLE void showSettings();
    // The account menu's "Files" and "Usage": each becomes the only open panel.
    Q_INVOKABLE void showFiles();
    Q_INVOKABLE void showUsage();

    std::optional<InspectorPanel> current() const;
    int depth() const { return int(m_stack.size()); }
    bool isOpen() const { return !m_stack.isEmpty(); }
    bool canGoBack() const { return m_stack.size() > 1; }
    QString currentId() const;
    QString currentTitle() const;
    InspectorPanel::Kind currentKind() const;

Q_SIGNALS:
    void stackChanged();

private:
    QList<InspectorPanel> m_stack;
};

} // namespace kov
