// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One Velmora per user: a lock file in the per-user runtime folder. The lock
// belongs to the running process, so a crash releases it: a lock left by a
// process that is gone is taken over.
#include <QString>
#include <memory>

class QLockFile;

class InstanceLock
{
public:
    // folder: where the lock file lives; empty for the per-user runtime folder.
    explicit InstanceLock(const QString& folder = QString());
    ~InstanceLock();

    // True when this process now holds the lock; false while another holds it.
    bool tryLock();

private:
    std::unique_ptr<QLockFile> m_lock;
};
