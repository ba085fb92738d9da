#include "usage/usagetexts.h"

#include "core/plural.h"

#include <QCoreApplication>

#include <array>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kov {

QString label(const UsageFeature &feature)
{
    switch (feature.value()) {
    case UsageFeatureCase::chat: return QCoreApplication::translate("Usage", "Chat");
    case UsageFeatureCase::files: return QCoreApplication::translate("Usage", "Files");
    case UsageFeatureCase::connectors: return QCoreApplication::translate("Usage", "Connected apps");
    case UsageFeatureCase::routines: return QCoreApplication::translate("Usage", "Routines");
    case UsageFeatureCase::delegation: return QCoreApplication::translate("Usage", "Work for other Kovs");
    case UsageFeatureCase::other: break;
    }
    return UsageText::humanize(feature.rawValue());
}

namespace UsageText {

QString usd(double amount)
{
    if (!std::isfinite(amount) || amount <= 0)
        return u"$0.00"_s;
    // printf's rounding in the C locale: "." and no grouping, and a value exactly halfway rounds to even
    // (0.125 gives "0.12"), which QString::number would round up.
    const auto fixed = [amount](int decimals) {
        std::array<char, 400> buffer{}; // enough for the largest double in fixed notation
        const auto result =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), amount, std::chars_format::fixed, decimals);
        return u"$"_s + QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    };
    if (amount >= 0.1)
        return fixed(2);
    if (amount >= 0.01)
        return fixed(3);
    if (amount >= 0.0001)
        return fixed(4);
    return QCoreApplication::translate("Usage", "less than $0.0001");
}

QString stepsText(qint64 count)
{
    return plural("Usage", QT_TRANSLATE_N_NOOP("Usage", "%n step"), QT_TRANSLATE_N_NOOP("Usage", "%n steps"), count);
}

} // namespace UsageText

} // namespace kov
