#pragma once

#include <QtGlobal>

// The limits that editors, the conversation engine and the screens check before anything is sent.
namespace kov::Limits {

inline constexpr qint64 kovNameMin = 1;  // characters, counted after trimming
inline constexpr qint64 kovNameMax = 80; // characters, counted after trimming
inline constexpr qint64 instructionsMax = 10000;
inline constexpr qint64 inputMax = 20000;   // one message draft
inline constexpr qint64 pageSize = 50;      // messages per page of a conversation
inline constexpr qint64 maxActiveKovs = 10; // Kovs that are not archived
inline constexpr qint64 maxQueuedSubmissions = 5;
inline constexpr qint64 maxAttachments = 5; // per message
inline constexpr qint64 maxFileBytes = 20971520;

} // namespace kov::Limits
