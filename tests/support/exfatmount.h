// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A small exFAT volume, a file system that ignores case, for the time of a test: an image in a
// temporary folder, attached to a loop device and mounted with exfat-fuse. That needs root,
// /dev/fuse and the exfatprogs, exfat-fuse and util-linux tools; without them isMounted() is
// false and unavailableReason() says why. The destructor always unmounts and detaches what
// the constructor set up, whatever happened in between; and should the test process die
// without running destructors (an uncaught exception, a sanitizer's abort), a watcher process
// does the same once the test's end of its input pipe closes.
//
// With Layer::Bindfs the volume is seen through bindfs (package bindfs), a second FUSE layer as
// users put one over a card to change owners or rights: mountPoint() is then bindfs's. With
// Layer::Sshfs it is seen through sshfs (packages sshfs, openssh-sftp-server) in its passive
// mode, which speaks to a local sftp-server over a pipe: no network and no daemon.
class ExfatMount
{
public:
    enum class Layer
    {
        None,
        Bindfs,
        Sshfs,
    };

    explicit ExfatMount(Layer layer = Layer::None);
    ~ExfatMount();
    ExfatMount(const ExfatMount &) = delete;
    ExfatMount &operator=(const ExfatMount &) = delete;

    bool isMounted() const { return m_mounted; }
    QString mountPoint() const { return m_mountPoint; }
    const QString &unavailableReason() const { return m_reason; }

private:
    bool setUp();
    bool mountLayer();
    void startWatcher();
    void tearDown();

    QTemporaryDir m_dir;
    QProcess m_watcher;
    Layer m_layer;
    QString m_loopDevice;
    QString m_exfatPoint;
    QString m_mountPoint;
    QProcess m_sshfs;
    bool m_mounted = false;
    QString m_reason;
};
