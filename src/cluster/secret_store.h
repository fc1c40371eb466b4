#pragma once

#include <QString>
#include <functional>
#include <optional>

// Where a password is kept safe: the desktop keyring (Secret Service, KWallet)
// through QtKeychain. Both calls answer later, through their callback.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The secret, or nothing when none is stored; available is false when
    // there is no keyring to ask.
    using ReadDone = std::function<void(std::optional<QString> secret, bool available)>;
    virtual void read(const QString& key, ReadDone done) = 0;
    // stored is false when the keyring did not keep it, why says what it
    // answered (no keyring, or the user declined to make or unlock one).
    using WriteDone = std::function<void(bool stored, const QString& why)>;
    virtual void write(const QString& key, const QString& secret, WriteDone done) = 0;
};

class KeychainStore final : public SecretStore {
public:
    void read(const QString& key, ReadDone done) override;
    void write(const QString& key, const QString& secret, WriteDone done) override;
};
