#pragma once

// The skill and memory models of KovKit, made known to QML under their own names.

#include "memory/kovmemorymodel.h"
#include "memory/memoryfeature.h"
#include "skills/kovskillsmodel.h"
#include "skills/skilldetailmodel.h"
#include "skills/skilleditormodel.h"
#include "skills/skillsfeature.h"
#include "skills/skillsmodel.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

// The feature object, as QML reaches it through the session.
struct SkillsFeatureForeign
{
    Q_GADGET
    QML_FOREIGN(kov::SkillsFeature)
    QML_NAMED_ELEMENT(SkillsFeature)
    QML_UNCREATABLE("Made by the account session.")
};

// The feature object, as QML reaches it through the session.
struct MemoryFeatureForeign
{
    Q_GADGET
    QML_FOREIGN(kov::MemoryFeature)
    QML_NAMED_ELEMENT(MemoryFeature)
    QML_UNCREATABLE("Made by the account session.")
};

struct SkillsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::SkillsModel)
    QML_NAMED_ELEMENT(SkillsModel)
    QML_UNCREATABLE("Made by the account session.")
};

struct SkillDetailModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::SkillDetailModel)
    QML_NAMED_ELEMENT(SkillDetailModel)
    QML_UNCREATABLE("Made by the app model for a skill's panel.")
};

struct SkillEditorModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::SkillEditorModel)
    QML_NAMED_ELEMENT(SkillEditorModel)
    QML_UNCREATABLE("Made by the app model for a skill editor panel.")
};

struct SkillInputRowsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::SkillInputRowsModel)
    QML_NAMED_ELEMENT(SkillInputRowsModel)
    QML_UNCREATABLE("The input rows of a skill editor.")
};

struct KovSkillsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::KovSkillsModel)
    QML_NAMED_ELEMENT(KovSkillsModel)
    QML_UNCREATABLE("Made by the app model for a Kov's skills panel.")
};

struct KovMemoryModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::KovMemoryModel)
    QML_NAMED_ELEMENT(KovMemoryModel)
    QML_UNCREATABLE("Made by the app model for a Kov's memory panel.")
};

} // namespace kov::qml
