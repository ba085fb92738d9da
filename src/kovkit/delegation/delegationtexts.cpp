#include "delegation/delegationtexts.h"

#include <QCoreApplication>

namespace kov {

QString label(RecipientMode mode)
{
    switch (mode) {
    case RecipientMode::all: return QCoreApplication::translate("Awareness", "All Kovs");
    case RecipientMode::selected: return QCoreApplication::translate("Awareness", "Selected Kovs");
    }
    return {};
}

QString label(const DelegationStatus &status)
{
    switch (status.value()) {
    case DelegationStatusCase::pending:
    case DelegationStatusCase::dispatched: return QCoreApplication::translate("Delegation", "Waiting to start");
    case DelegationStatusCase::running: return QCoreApplication::translate("Delegation", "Working");
    case DelegationStatusCase::awaitingApproval:
        return QCoreApplication::translate("Delegation", "Needs your approval");
    case DelegationStatusCase::done: return QCoreApplication::translate("Delegation", "Done");
    case DelegationStatusCase::failed: return QCoreApplication::translate("Delegation", "Failed");
    case DelegationStatusCase::blocked: return QCoreApplication::translate("Delegation", "Blocked");
    case DelegationStatusCase::cancelled: return QCoreApplication::translate("Delegation", "Stopped");
    case DelegationStatusCase::timedOut: return QCoreApplication::translate("Delegation", "Timed out");
    case DelegationStatusCase::other: break;
    }
    return QCoreApplication::translate("Delegation", "Unknown status");
}

QString label(const SourceRefKind &kind)
{
    switch (kind.value()) {
    case SourceRefKindCase::file: return QCoreApplication::translate("Delegation", "File");
    case SourceRefKindCase::githubIssue: return QCoreApplication::translate("Delegation", "GitHub issue");
    case SourceRefKindCase::message: return QCoreApplication::translate("Delegation", "Message");
    case SourceRefKindCase::other: break;
    }
    QString text = kind.rawValue();
    text.replace(u'_', u' ');
    bool wordStart = true;
    for (QChar &c : text) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return text;
}

} // namespace kov
