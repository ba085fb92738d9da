#include "delegationlook.h"

#include "theme/theme.h"

#include <QCoreApplication>
#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

DelegationLook DelegationLook::of(DelegationTone tone)
{
    switch (tone) {
    case DelegationTone::waiting: return {u"clock"_s, u"muted"_s, 0.12, BarStyle::Running};
    case DelegationTone::working: return {u"arrow.triangle.2.circlepath"_s, u"emberText"_s, 0.5, BarStyle::Running};
    case DelegationTone::attention: return {u"hourglass"_s, u"emberText"_s, 0.5, BarStyle::Running};
    case DelegationTone::success: return {u"checkmark.circle"_s, u"pass"_s, 1.0, BarStyle::Done};
    case DelegationTone::failure: return {u"xmark.octagon"_s, u"alert"_s, 1.0, BarStyle::Failed};
    case DelegationTone::stopped: return {u"stop.circle"_s, u"muted"_s, 1.0, BarStyle::Running};
    case DelegationTone::unknown: break;
    }
    return {u"questionmark.circle"_s, u"muted"_s, 0.12, BarStyle::Running};
}

QString DelegationLook::accessibilityText(const DelegationCard &card)
{
    return QStringList{QCoreApplication::translate("DelegationLook", "Delegated task to %1").arg(card.recipientName),
                       card.statusText, card.objective, card.detail.value_or(QString())}
        .join(u". "_s);
}

} // namespace kov
