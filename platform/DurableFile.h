// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the files the user keeps without being tricked into blocking or filling
// memory, and replacing them so that a crash or power cut leaves the old file or the
// new one, never an empty or half-written one.
#include "files/DurableWrite.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// Generous for real use: a settings file is a few hundred bytes, a long pad a few MiB.
constexpr qint64 kMaxSettingsFileBytes = qint64(16) << 20;
constexpr qint64 kMaxWorkspaceFileBytes = qint64(256) << 20;

struct FileContents {
    enum Status { Read, Missing, Unreadable };
    Status status = Missing;
    QByteArray data;
    QString error; // the system's reason when Unreadable
};

// Only a regular file of at most maxBytes is read (a link to one is followed). A FIFO,
// a device, a folder, a larger file or one that cannot be opened is Unreadable; the
// open never blocks.
FileContents readRegularFile(const QString& path, qint64 maxBytes);

// zembo::writeFileDurably (files/DurableWrite.h) on the file's local name: a new
// file gets the usual permissions (umask).
bool writeFileDurably(const QString& path, const QByteArray& data, QString* errorText = nullptr);

// An exclusive lock between processes, held on a file of its own (flock): a holder that
// ends in any way releases it. The file is removed again when the lock is released.
class FileLock {
public:
    explicit FileLock(QString path) : path_(std::move(path)) {}
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { unlock(); }

    // Waits up to waitMs for another holder; false, with the reason, when the lock
    // cannot be had.
    bool lock(int waitMs, QString* errorText = nullptr);
    void unlock();

private:
    QString path_;
    int fd_ = -1;
};

// zembo::setWriteStepHookForTesting with the files' names as QString.
using WriteStep = zembo::WriteStep;
void setWriteStepHookForTesting(std::function<int(WriteStep, const QString&)> hook);

} // namespace platform
