#pragma once

#include <QString>

#include <functional>

namespace kov {

// Names one logical operation (a create, a submit, a decision) so that the service can tell a repeat
// from a new operation. The caller makes the id once and sends the same id on every retry.
namespace OperationID {

// A new random UUID (version 4) in canonical form, lower case: 36 characters.
QString make();

} // namespace OperationID

// What models receive instead of calling OperationID::make() themselves, so that tests can fix the ids.
using MakeOperationId = std::function<QString()>;

} // namespace kov
