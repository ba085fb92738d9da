#pragma once

// The words of the Kov editor panel: its card titles, the character counters under the name and the
// instructions, the rows that lead to the Kov's other settings, and its buttons.

#include "shell/windowpresentation.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kov {

class KovEditorPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString nameLabel READ nameLabel CONSTANT FINAL)
    Q_PROPERTY(QString instructionsLabel READ instructionsLabel CONSTANT FINAL)
    Q_PROPERTY(QString modelLabel READ modelLabel CONSTANT FINAL)
    Q_PROPERTY(QString settingsLabel READ settingsLabel CONSTANT FINAL)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder CONSTANT FINAL)
    Q_PROPERTY(QString instructionsPlaceholder READ instructionsPlaceholder CONSTANT FINAL)
    Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)
    Q_PROPERTY(QString save READ save CONSTANT FINAL)
    Q_PROPERTY(QString saving READ saving CONSTANT FINAL)
    Q_PROPERTY(QString saveShortcut READ saveShortcut CONSTANT FINAL)

public:
    explicit KovEditorPresentation(QObject *parent = nullptr);

    // User-perceived characters: an emoji with its modifiers, or a letter with its accents, is one.
    Q_INVOKABLE static int characterCount(const QString &text);

    // "13 of 80 characters", counting the name as it is checked (trimmed).
    Q_INVOKABLE static QString nameFooter(const QString &name);
    Q_INVOKABLE static QString instructionsFooter(const QString &instructions);

    // The sentence under a field: none on a form nothing was typed into yet, where an empty name is no
    // mistake of the user's.
    Q_INVOKABLE static QString fieldError(const QString &error, bool untouched)
    {
        return untouched ? QString() : error;
    }

    // The rows that open the Kov's other settings, in order, each as {title, kind, enabled}: a row whose
    // panel kind has no screen is disabled. None while creating: they belong to a Kov that exists.
    Q_INVOKABLE static QVariantList settingsRows(bool isCreate);

    static QString nameLabel() { return tr("Name"); }
    static QString instructionsLabel() { return tr("Instructions"); }
    static QString modelLabel() { return tr("Model"); }
    static QString settingsLabel() { return tr("Settings"); }
    static QString namePlaceholder() { return tr("Research Assistant"); }
    static QString instructionsPlaceholder() { return tr("Find sources, summarise them and keep quotes short."); }
    static QString cancel() { return tr("Cancel"); }
    static QString save() { return tr("Save"); }
    static QString saving() { return tr("Saving\u2026"); }
    static QString saveShortcut() { return WindowPresentation::saveShortcut(); }
};

} // namespace kov
