#include "records/runcontext.h"

using namespace Qt::StringLiterals;

namespace kov {

QString ContextStep::id() const
{
    return QString::number(step) + u'#' + model + u'#' + escalatedFrom.value_or(QString());
}

namespace {

ProposalPayload decodePayload(ProposalKind kind, const QJsonValue &json)
{
    try {
        switch (kind) {
        case ProposalKind::skill: return decode<SkillDefinition>(json);
        case ProposalKind::memory: return decode<MemoryProposal>(json);
        case ProposalKind::unknown: break;
        }
    } catch (const DecodingError &) {
    }
    return UnknownProposal{};
}

} // namespace

Proposal Coder<Proposal>::decode(const QJsonValue &json)
{
    if (!json.isObject())
        throw DecodingError::typeMismatch(u"an object"_s, json);
    const QJsonObject object = json.toObject();
    Proposal out{};
    std::apply([&](const auto &...field) { (field.decodeInto(object, out), ...); }, Fields<Proposal>::list);
    out.payload = decodePayload(out.kind, object.value("payload"_L1));
    return out;
}

QJsonValue Coder<Proposal>::encode(const Proposal &value)
{
    QJsonObject object;
    std::apply([&](const auto &...field) { (field.encodeInto(value, object), ...); }, Fields<Proposal>::list);
    if (const auto *definition = std::get_if<SkillDefinition>(&value.payload))
        object.insert("payload"_L1, kov::encode(*definition));
    else if (const auto *memory = std::get_if<MemoryProposal>(&value.payload))
        object.insert("payload"_L1, kov::encode(*memory));
    return object;
}

} // namespace kov
