#include "proposallistmodel.h"

using namespace Qt::StringLiterals;

namespace kov {

ProposalListModel::ProposalListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const Proposal &proposal) { return proposal.id; }, parent)
{}

bool ProposalListModel::hasCard(const Proposal &proposal)
{
    const bool knownKind = proposal.kind == ProposalKind::memory || proposal.kind == ProposalKind::skill;
    const bool knownStatus = proposal.status == ProposalStatus::pending || proposal.status == ProposalStatus::saved ||
                             proposal.status == ProposalStatus::dismissed;
    return knownKind && knownStatus;
}

QVariant ProposalListModel::roleData(const Proposal &row, int role) const
{
    switch (Role(role)) {
    case ProposalIdRole: return row.id;
    case KindRole: return row.kind == ProposalKind::memory ? u"memory"_s : u"skill"_s;
    }
    return {};
}

} // namespace kov

#include "moc_proposallistmodel.cpp"
