#pragma once

// How far the user has read one conversation. The conversation screen says whether it is open and whether
// its window is active; the reporter knows the highest read position the service holds. Reporting the
// position to the service comes with the conversation engine.

#include <QObject>

#include <optional>

namespace kov {

class ReadReporter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY isViewingChanged)
    Q_PROPERTY(bool isOpen READ isOpen WRITE setOpen NOTIFY isViewingChanged)
    Q_PROPERTY(bool isViewing READ isViewing NOTIFY isViewingChanged)

public:
    explicit ReadReporter(QObject *parent = nullptr);

    bool isActive() const { return m_isActive; }
    bool isOpen() const { return m_isOpen; }
    // The user is looking at the conversation: its screen is open in the active window.
    bool isViewing() const { return m_isActive && m_isOpen; }
    void setActive(bool active);
    void setOpen(bool open);

    qint64 serverPosition() const { return m_serverPosition; }
    // Raises the known server position; it never goes back.
    void noteServer(std::optional<qint64> position);

Q_SIGNALS:
    void isViewingChanged();

private:
    bool m_isActive = false;
    bool m_isOpen = false;
    qint64 m_serverPosition = 0;
};

} // namespace kov
