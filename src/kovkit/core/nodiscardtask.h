#pragma once

// Read before QCoro's own headers (the build puts it in front of every file of ours with -include): a
// QCoro::Task that is started and then dropped does not compile. A task is awaited, returned, kept, or handed
// to its owner's TaskScope or to runDetached(); scripts/lint refuses the casts that would hide a dropped one.

namespace QCoro {

template <typename T>
class [[nodiscard("a started task is awaited, returned, kept, or handed to a task scope")]] Task;

} // namespace QCoro
