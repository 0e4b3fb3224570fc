// The Secret Service (and whatever else QtKeychain speaks to) holds the password.
#include "passwordstore.h"

#include <functional>

#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {

const QString Service = u"Tavrelo"_s;

// A job is left to delete itself when it ends: the store's backend may still call back into a
// running job, so it must outlive whoever started it.
template <typename Job> Job *startJob(const QString &key, QObject *receiver, const std::function<void(Job &)> &done)
{
    auto *job = new Job(Service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, receiver, [job, done] { done(*job); });
    return job;
}

} // namespace

void PasswordStore::read()
{
    auto *job = startJob<QKeychain::ReadPasswordJob>(m_key, this, [this](QKeychain::ReadPasswordJob &done) {
        if (done.error() == QKeychain::NoError)
            Q_EMIT passwordRead(done.textData());
        else if (done.error() == QKeychain::EntryNotFound)
            Q_EMIT passwordRead({});
        else
            Q_EMIT failed(Operation::Read, done.errorString());
    });
    job->start();
}

void PasswordStore::write(const QString &password)
{
    auto *job = startJob<QKeychain::WritePasswordJob>(m_key, this, [this](QKeychain::WritePasswordJob &done) {
        if (done.error() == QKeychain::NoError)
            Q_EMIT written();
        else
            Q_EMIT failed(Operation::Write, done.errorString());
    });
    job->setTextData(password);
    job->start();
}

void PasswordStore::remove()
{
    auto *job = startJob<QKeychain::DeletePasswordJob>(m_key, this, [this](QKeychain::DeletePasswordJob &done) {
        if (done.error() == QKeychain::NoError || done.error() == QKeychain::EntryNotFound)
            Q_EMIT removed();
        else
            Q_EMIT failed(Operation::Remove, done.errorString());
    });
    job->start();
}
