#include "composerhintlistmodel.h"

namespace kov {

namespace {

QString toneName(ComposerHint::Tone tone)
{
    switch (tone) {
    case ComposerHint::Tone::muted: return QStringLiteral("muted");
    case ComposerHint::Tone::alert: return QStringLiteral("alert");
    case ComposerHint::Tone::emberText: return QStringLiteral("emberText");
    }
    return {};
}

} // namespace

ComposerHintListModel::ComposerHintListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const ComposerHint &row) { return QString::number(int(row.kind)); }, parent)
{}

QVariant ComposerHintListModel::roleData(const ComposerHint &row, int role) const
{
    switch (Role(role)) {
    case HintTextRole: return row.text;
    case ToneRole: return toneName(row.tone);
    }
    return {};
}

} // namespace kov

#include "moc_composerhintlistmodel.cpp"
