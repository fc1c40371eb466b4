/*
 * Hashes and checks passwords with PBKDF2-SHA256, keeps browser sessions by random token with the
 * time of their last use, and counts failed logins per address so retries are answered later. Time
 * comes from now(), an elapsed-time clock plus the offset tests add, so idle expiry and eviction
 * order both follow it. Sessions and failures are bounded tables: when full, the entry used
 * longest ago goes.
 */
#include "web/web_access.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <algorithm>

namespace {

// Derives a 32-byte key.
QByteArray derive(const QString& password, const QByteArray& salt, int rounds) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              rounds, 32);
}

QByteArray random_bytes(int n) {
    QByteArray bytes(n, '\0');
    // Fills n/4 32-bit words from the system generator; n is 16 or 32 in this file.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), n / 4);
    return bytes;
}

// Equal without telling, by its time, where they differ.
bool same(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Differences are ORed over every byte, so the loop runs the full length wherever the first
    // mismatch lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

} // namespace

QString WebAccess::hash_password(const QString& password) {
    const QByteArray salt = random_bytes(16);
    // Gives "pbkdf2-sha256$20000$<salt>$<key>" with both parts in base64; the salt is new each
    // call, so two hashes of one password differ.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool WebAccess::is_hash(const QString& text) {
    const QStringList parts = text.split(u'$');
    bool ok = false;
    // The && chain evaluates toInt before ok is read; the round count must be a positive integer.
    return parts.size() == 4 && parts[0] == QLatin1String("pbkdf2-sha256") &&
           parts[1].toInt(&ok) > 0 && ok && !parts[2].isEmpty() && !parts[3].isEmpty();
}

bool WebAccess::verify(const QString& hash, const QString& password) {
    if (!is_hash(hash)) {
        return false;
    }
    const QStringList parts = hash.split(u'$');
    // Round counts read from the file are capped at one million, which bounds how long one check
    // takes.
    const int rounds = std::min(parts[1].toInt(), 1000000);
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    // A stored key that is not 32 bytes long cannot match, since same compares lengths first.
    return same(derive(password, salt, rounds), QByteArray::fromBase64(parts[3].toLatin1()));
}

QByteArray WebAccess::open_session() {
    // min_element over a QHash compares values, the last-use times, so the session used longest
    // ago goes.
    if (sessions_.size() >= max_sessions) {
        const auto oldest = std::min_element(sessions_.begin(), sessions_.end());
        sessions_.erase(oldest);
    }
    // 32 random bytes as hex: a 64-character token.
    const QByteArray token = random_bytes(32).toHex();
    sessions_.insert(token, now());
    return token;
}

bool WebAccess::session_valid(const QByteArray& token) {
    const auto it = sessions_.find(token);
    if (it == sessions_.end()) {
        return false;
    }
    // A session idle for more than 12 hours is removed when next shown; otherwise its last use
    // moves to now, so a session in use does not expire.
    if (now() - *it > session_idle_ms) {
        sessions_.erase(it);
        return false;
    }
    *it = now();
    return true;
}

int WebAccess::delay_ms(const QHostAddress& address) const {
    const auto it = failures_.constFind(address.toString());
    if (it == failures_.cend() || it->count == 0) {
        return 0;
    }
    // The wait doubles from 500 ms: one failure gives 500, four give 4000, seven would give 32000
    // and are held to 30000. The shift itself stops at 16 whatever the count.
    return int(std::min<qint64>(500LL << std::min(it->count - 1, 16), max_delay_ms));
}

void WebAccess::failed(const QHostAddress& address) {
    // A new address arriving when the table is full pushes out the address whose last failure is
    // oldest.
    if (failures_.size() >= max_addresses && !failures_.contains(address.toString())) {
        const auto oldest =
            std::min_element(failures_.begin(), failures_.end(),
                             [](const Failures& a, const Failures& b) { return a.last < b.last; });
        failures_.erase(oldest);
    }
    Failures& f = failures_[address.toString()];
    ++f.count;
    f.last = now();
}

void WebAccess::succeeded(const QHostAddress& address) {
    // A success forgets every failure counted for the address.
    failures_.remove(address.toString());
}
