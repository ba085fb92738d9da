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

template <>
struct Fields<Proposal>
{
    static constexpr auto list = std::tuple{
        required("id", &Proposal::id),
        defaulted("kind", &Proposal::kind, ProposalKind::unknown),
        optional("runId", &Proposal::runId),
        optional("messageId", &Proposal::messageId),
        defaulted("status", &Proposal::status, ProposalStatus::unknown),
        optional("savedId", &Proposal::savedId),
    };
};

Proposal Coder<Proposal>::decode(const QJsonValue &json)
{
    if (!json.isObject())
        throw DecodingError::typeMismatch(u"an object"_s, json);
    const QJsonObject object = json.toObject();
    Proposal out{};
    RecordCoding<Proposal>::decodeFields(object, out);
    out.payload = decodePayload(out.kind, object.value("payload"_L1));
    return out;
}

QJsonValue Coder<Proposal>::encode(const Proposal &value)
{
    QJsonObject object;
    RecordCoding<Proposal>::encodeFields(value, object);
    if (const auto *definition = std::get_if<SkillDefinition>(&value.payload))
        object.insert("payload"_L1, kov::encode(*definition));
    else if (const auto *memory = std::get_if<MemoryProposal>(&value.payload))
        object.insert("payload"_L1, kov::encode(*memory));
    return object;
}

template <>
struct Fields<ContextStep>
{
    static inline const auto list = std::tuple{
        lenient("step", &ContextStep::step),
        required("model", &ContextStep::model),
        lenient("tier", &ContextStep::tier, ModelTier::fromRawValue(QString())),
        lenient("routingReason", &ContextStep::routingReason),
        lenient("escalatedFrom", &ContextStep::escalatedFrom),
    };
};
KOV_DEFINE_RECORD(ContextStep);

template <>
struct Fields<RunContextSnapshot>
{
    static constexpr auto list = std::tuple{
        required("runId", &RunContextSnapshot::runId),
        defaulted("kovConfigVersion", &RunContextSnapshot::kovConfigVersion),
        defaulted("model", &RunContextSnapshot::model),
        optional("skill", &RunContextSnapshot::skill),
        defaulted("injectedMemoryIds", &RunContextSnapshot::injectedMemoryIds),
        defaulted("omittedMemoryIds", &RunContextSnapshot::omittedMemoryIds),
        optional("omittedReason", &RunContextSnapshot::omittedReason),
        defaulted("memoryEnabled", &RunContextSnapshot::memoryEnabled, true),
        defaulted("tools", &RunContextSnapshot::tools),
        defaulted("attachments", &RunContextSnapshot::attachments),
        // The steps only explain a reply: a bad list is dropped whole rather than losing the snapshot.
        lenient("steps", &RunContextSnapshot::steps),
    };
};
KOV_DEFINE_RECORD(RunContextSnapshot);

template <>
struct Fields<MemoryProposal>
{
    static constexpr auto list = std::tuple{
        defaulted("scope", &MemoryProposal::scope, MemoryScope::kov),
        required("content", &MemoryProposal::content),
    };
};
KOV_DEFINE_RECORD(MemoryProposal);

} // namespace kov
