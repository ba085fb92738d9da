#pragma once

#include "delegation/delegationcard.h"

#include <QString>

namespace kov {

// A task's look by its tone: symbol, colour (a theme token name), and the bar's fill and style.
struct DelegationLook
{
    QString symbol;
    QString tone;
    double fraction = 0;
    int bar = 0; // a BarStyle::Style
    friend bool operator==(const DelegationLook &, const DelegationLook &) = default;

    static DelegationLook of(DelegationTone tone);
    // "Delegated task to <name>. <status>. <objective>. <detail>"; the detail empty when there is none.
    static QString accessibilityText(const DelegationCard &card);
};

} // namespace kov
