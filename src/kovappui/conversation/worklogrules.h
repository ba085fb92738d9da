#pragma once

#include "conversation/worklog.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

// The still rules of the card, its step lines and its spinner. Colours are named by their theme token
// ("emberText", "muted", …) so the view reads them from the theme.
class WorkLogRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int frameInterval READ frameInterval CONSTANT FINAL)

public:
    struct Bullet
    {
        QString glyph;
        QString tone;
        friend bool operator==(const Bullet &, const Bullet &) = default;
    };

    explicit WorkLogRules(QObject *parent = nullptr);

    static Bullet bullet(WorkLogStep::State state);
    static QString stateWord(WorkLogStep::State state);
    // The step text, its state word and the detail when there is one, joined by ". ".
    static QString accessibilityText(const WorkLogStep &step);
    // A running or waiting log is never folded; otherwise the user's choice, else `startsCollapsed`.
    static bool isCollapsed(WorkLog::Phase phase, bool startsCollapsed, std::optional<bool> choice);
    static bool isLive(WorkLog::Phase phase);
    // The footer as read aloud: its two figures as two sentences.
    static QString footerAccessibilityText(const QString &footer);
    // The escaped step text with its mentions in `mention` and the rest in `text`, as rich text.
    static QString lineHtml(const QList<WorkLogStep::Segment> &segments, const QColor &text, const QColor &mention);

    // The ten frames of the running indicator, and the glyph it shows when it must keep still.
    static QString frame(int index);
    static QString frozenGlyph() { return QStringLiteral("\u205d"); }
    static int frameInterval() { return 80; } // milliseconds
    // The frame every spinner shows at that moment (milliseconds since the Unix epoch), counted from
    // 2001-01-01 so all spinners on screen turn together.
    static int frameAt(double msSinceEpoch);

    // `choice` is undefined until the user toggled the card, else a Boolean.
    Q_INVOKABLE static bool collapsed(int phase, bool startsCollapsed, const QVariant &choice);
    // "Shows the steps" while folded, "Hides the steps" while open.
    Q_INVOKABLE static QString toggleHint(bool collapsed);
    // `frameOverride` below 0 means none; a still spinner shows the frozen glyph.
    Q_INVOKABLE static QString spinnerGlyph(int frameOverride, bool still, double msSinceEpoch);
    // `segments`: the segments role of a step line.
    Q_INVOKABLE static QString lineHtml(const QVariantList &segments, const QColor &text, const QColor &mention);
};

} // namespace kov
