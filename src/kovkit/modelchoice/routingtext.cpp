#include "modelchoice/routingtext.h"

#include "modelchoice/modeltexts.h"

#include "records/usage.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <string_view>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("RoutingText", text);
}

// Lower-cased letters and digits only, by code point, so that case and separators make no difference.
QString normalised(const QString &code)
{
    const QString lower = code.toLower();
    QString out;
    out.reserve(lower.size());
    for (const char32_t c : lower.toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

struct KeywordRow
{
    std::array<std::u16string_view, 7> keywords; // unused places stay empty
    const char *sentence;
};

// Tested in this order; the first row with a keyword anywhere in the normalised code wins.
const std::array<KeywordRow, 8> &keywordRows()
{
    static const std::array<KeywordRow, 8> rows{{
        {{u"pinned", u"ownerchoice", u"userchoice"},
         QT_TRANSLATE_NOOP("RoutingText", "You chose this model for this Kov.")},
        {{u"escalat", u"fail", u"retry", u"broken", u"empty"},
         QT_TRANSLATE_NOOP("RoutingText",
                           "The first attempt did not work, so the step ran again on a stronger model.")},
        {{u"delegat"},
         QT_TRANSLATE_NOOP("RoutingText", "The Kov was planning work for other Kovs or combining their results.")},
        {{u"skill"}, QT_TRANSLATE_NOOP("RoutingText", "The skill asks for a stronger model.")},
        {{u"file", u"attach", u"document"}, QT_TRANSLATE_NOOP("RoutingText", "A file was part of the work.")},
        {{u"tool", u"connect"}, QT_TRANSLATE_NOOP("RoutingText", "Tools or connected apps were in use.")},
        {{u"context", u"long"}, QT_TRANSLATE_NOOP("RoutingText", "The conversation was long.")},
        {{u"default", u"simple", u"plain", u"small", u"short", u"direct", u"none"},
         QT_TRANSLATE_NOOP("RoutingText", "A simple step, so the fast model was enough.")},
    }};
    return rows;
}

QString byTier(const ModelTier &tier)
{
    switch (tier.value()) {
    case ModelTierCase::small: return translated(QT_TRANSLATE_NOOP("RoutingText", "A fast model was enough."));
    case ModelTierCase::large: return translated(QT_TRANSLATE_NOOP("RoutingText", "A stronger model was used."));
    case ModelTierCase::pinned:
        return translated(QT_TRANSLATE_NOOP("RoutingText", "You chose this model for this Kov."));
    case ModelTierCase::other: break;
    }
    return translated(QT_TRANSLATE_NOOP("RoutingText", "No reason was recorded."));
}

} // namespace

namespace RoutingText {

QString reason(const QString &code, const ModelTier &tier)
{
    const QString key = normalised(code);
    if (key.isEmpty())
        return byTier(tier);
    for (const KeywordRow &row : keywordRows()) {
        for (const std::u16string_view keyword : row.keywords) {
            if (!keyword.empty() && key.contains(QStringView(keyword)))
                return translated(row.sentence);
        }
    }
    // The code as written (not its normalised form) becomes the sentence.
    QString sentence = UsageText::humanize(code);
    if (!sentence.endsWith(u'.'))
        sentence.append(u'.');
    return sentence;
}

QString escalationLabel()
{
    return translated(QT_TRANSLATE_NOOP("RoutingText", "Retried on a stronger model"));
}

} // namespace RoutingText

StepRow::StepRow(const ContextStep &step, const std::function<QString(const QString &modelId)> &modelName)
    : id(step.id())
    , title(translated(QT_TRANSLATE_NOOP("RoutingText", "Step %1")).arg(step.step))
    , modelName(modelName(step.model))
    , tierLabel(label(step.tier))
    , reason(RoutingText::reason(step.routingReason, step.tier))
{
    if (step.escalatedFrom) {
        escalationLabel = RoutingText::escalationLabel();
        escalationDetail =
            translated(QT_TRANSLATE_NOOP("RoutingText", "First attempt: %1")).arg(modelName(*step.escalatedFrom));
    }
    QStringList parts{title, this->modelName, tierLabel};
    if (escalationLabel)
        parts.append(*escalationLabel);
    parts.append(reason);
    accessibilityLabel = parts.join(u". "_s);
}

} // namespace kov
