#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QString>

// Who may use the web remote. The password is kept only as a salted PBKDF2
// hash ("pbkdf2-sha256$iterations$salt$hash", base64); a right password
// opens a session, named by a random token the browser keeps in an HttpOnly
// cookie. Wrong passwords from one address are answered later and later.
class WebAccess {
public:
    static constexpr int iterations = 20000;
    static constexpr int max_sessions = 32;
    static constexpr qint64 session_idle_ms = 12LL * 3600 * 1000;
    static constexpr int max_addresses = 256;
    static constexpr int max_delay_ms = 30000;

    static QString hash_password(const QString& password);
    // Whether the password gives this hash; false for a hash not of our form.
    static bool verify(const QString& hash, const QString& password);
    static bool is_hash(const QString& text);

    WebAccess() { clock_.start(); }

    // A new session's token (32 random bytes, hex); the oldest session goes
    // when max_sessions are open.
    QByteArray open_session();
    // Whether the token names an open session; it is then kept alive.
    bool session_valid(const QByteArray& token);
    int session_count() const { return int(sessions_.size()); }

    // How long an answer to this address waits: 0 until it fails, then
    // 500 ms doubled with each failure, at most max_delay_ms.
    int delay_ms(const QHostAddress& address) const;
    void failed(const QHostAddress& address);
    void succeeded(const QHostAddress& address);

    // For tests: time moves on.
    void advance_ms(qint64 ms) { offset_ms_ += ms; }

private:
    qint64 now() const { return clock_.elapsed() + offset_ms_; }

    QElapsedTimer clock_;
    qint64 offset_ms_ = 0;
    QHash<QByteArray, qint64> sessions_; // token -> last use
    struct Failures {
        int count = 0;
        qint64 last = 0;
    };
    QHash<QString, Failures> failures_; // by address
};
