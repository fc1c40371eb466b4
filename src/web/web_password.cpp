/*
 * Loads and stores the web remote's password hash in the settings' "web" section. Saving writes
 * the hash with an empty plain "password" entry, then restricts the file to its owner, the second
 * step running only when the write succeeded.
 */
#include "web/web_password.h"

#include "settings/settings_store.h"
#include "web/web_access.h"

namespace {

const QString kSection = QStringLiteral("web");

bool save_hash(SettingsStore& settings, const QString& hash, QString* error) {
    return settings.save_texts(
               kSection,
               {{QStringLiteral("password"), QString()}, {QStringLiteral("password_hash"), hash}},
               error) &&
           settings.restrict_to_owner(error);
}

} // namespace

bool set_web_password(SettingsStore& settings, const QString& password, QString* error) {
    // An empty password stores an empty hash, which web_password_hash reads back as no password.
    return save_hash(settings, password.isEmpty() ? QString() : WebAccess::hash_password(password),
                     error);
}

QString web_password_hash(SettingsStore& settings) {
    // A plain password in the file wins over any stored hash; if saving fails, it is found again
    // and hashed anew on the next read.
    if (const QString plain = settings.text(kSection, QStringLiteral("password"));
        !plain.isEmpty()) {
        // Out of the file in the clear; the hash serves this run even if
        // the file cannot be written.
        const QString hash = WebAccess::hash_password(plain);
        QString ignored;
        save_hash(settings, hash, &ignored);
        return hash;
    }
    const QString hash = settings.text(kSection, QStringLiteral("password_hash"));
    // A stored value not of the hash form counts as no password.
    return WebAccess::is_hash(hash) ? hash : QString();
}
