#pragma once

// One item of the desktop's keyring (the freedesktop Secret Service through QtKeychain), read, written and
// removed as coroutines. Never falls back to a plaintext file: when no keyring answers, the operation fails.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace kov {

struct KeychainItem
{
    QString service;
    QString account;
};

// The outcome of one keyring operation.
struct KeychainResult
{
    enum class Status {
        ok,
        notFound,    // no such item (for a removal, the item is gone all the same)
        unreachable, // no keyring answered, or it refused us: nothing was read, written or removed
    };
    Status status = Status::ok;
    int code = 0;    // QtKeychain's error code, for diagnostics
    QString detail;  // QtKeychain's error text, for diagnostics
    QByteArray data; // what a read found
};

// Once an operation found the keyring unreachable, every later one of the run answers unreachable at once
// without asking it again: a keyring that is missing, or whose prompt the user declined, is not asked at each
// step of a sign-in.
QCoro::Task<KeychainResult> readKeychainItem(KeychainItem item);
QCoro::Task<KeychainResult> writeKeychainItem(KeychainItem item, QByteArray data);
QCoro::Task<KeychainResult> removeKeychainItem(KeychainItem item);

// What asks the keyring: the desktop's (QtKeychain) unless a test puts its own. Putting one (or none, for the
// desktop's again) also forgets that the keyring was found unreachable.
enum class KeychainOperation { read, write, remove };
using KeychainBackend = std::function<QCoro::Task<KeychainResult>(KeychainOperation, KeychainItem, QByteArray)>;
void setKeychainBackend(KeychainBackend backend);

} // namespace kov
