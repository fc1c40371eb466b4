/*
 * Reads and writes secrets in the desktop keyring through QtKeychain jobs, all under the one
 * service name kService. Each call starts a job that deletes itself once it has finished. The
 * job's finished signal then answers the caller's callback, so the result arrives later and not
 * from the call.
 */
#include "cluster/secret_store.h"

#include <qt6keychain/keychain.h>

namespace {
const QString kService = QStringLiteral("Sondrel");
} // namespace

void KeychainStore::read(const QString& key, ReadDone done) {
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setAutoDelete(true);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* j) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
        switch (read->error()) {
        case QKeychain::NoError:
            done(read->textData(), true);
            break;
        // A missing entry still counts as an available keyring, so the caller can tell "nothing
        // stored" (nullopt, true) from "no keyring" (nullopt, false).
        case QKeychain::EntryNotFound:
            done(std::nullopt, true);
            break;
        default:
            done(std::nullopt, false);
            break;
        }
    });
    job->start();
}

void KeychainStore::write(const QString& key, const QString& secret, WriteDone done) {
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setAutoDelete(true);
    job->setKey(key);
    job->setTextData(secret);
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* j) {
        done(j->error() == QKeychain::NoError, j->errorString());
    });
    job->start();
}
