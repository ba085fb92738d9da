#pragma once

// The words the skill and memory screens show for the records' values.

#include "records/memory.h"
#include "records/skill.h"

#include <QCoreApplication>
#include <QString>

namespace kov {

class SkillTexts
{
    Q_DECLARE_TR_FUNCTIONS(Skills)

public:
    // "Text", "File", "Repository"; an unknown kind shows its own text.
    static QString label(const SkillInputKind &kind);
    // "Files", "GitHub (read)", "GitHub (write, with approval)"; an unknown one shows its own text.
    static QString label(const SkillCapability &capability);
    // "Used Weekly report (revision 2)"
    static QString usedText(const SkillRef &skill);
};

class MemoryTexts
{
    Q_DECLARE_TR_FUNCTIONS(Memory)

public:
    // "This Kov only", "All Kovs", "Unknown scope".
    static QString label(MemoryScope scope);
};

} // namespace kov
