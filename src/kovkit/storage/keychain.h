#pragma once

// One item of the desktop's keyring (the freedesktop Secret Service through QtKeychain), read, written and
// removed as coroutines. Never falls back to a plaintext file: when no keyring answers, the operation fails.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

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

QCoro::Task<KeychainResult> readKeychainItem(KeychainItem item);
QCoro::Task<KeychainResult> writeKeychainItem(KeychainItem item, QByteArray data);
QCoro::Task<KeychainResult> removeKeychainItem(KeychainItem item);

} // namespace kov
