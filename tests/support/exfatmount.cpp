// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/exfatmount.h"

#include "support/platformfacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

// Gives tests a real exFAT volume: a 16 MiB image file is attached to a loop device, formatted and
// mounted through FUSE, and bindfs can be laid over it. The constructor runs setUp(), which checks
// what the system offers before it changes anything and leaves the cause of a failure in m_reason.
// Each later step records what it made in a member, and tearDown() works from those members and
// the mount table, so it can undo a set-up that stopped halfway. A separate watcher process does
// the same work if the test process dies first.
constexpr qint64 ImageSize = 16 * 1024 * 1024;
// Applies to the start and to the finish separately, so one tool can hold a test for up to a
// minute.
constexpr int CommandTimeoutMs = 30000;

// The fixed folders are a second try, since system tools such as losetup often live in an sbin
// folder that is not on the path. An empty result means the tool was found nowhere.
QString findTool(const QString &name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
}

struct CommandResult
{
    bool ok = false;
    QString output;
};

CommandResult runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    // Error text lands in the same output, which setUp() appends to m_reason.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(findTool(tool), arguments);
    if (!process.waitForStarted(CommandTimeoutMs))
        return {false, tool + QStringLiteral(" did not start")};
    if (!process.waitForFinished(CommandTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {false, tool + QStringLiteral(" did not finish")};
    }
    // Trimming matters for losetup: its "/dev/loop0" and newline must become a bare device name
    // that later commands can take as an argument.
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output};
}

// Debian keeps it beside the other helpers of OpenSSH, off the path.
QString sftpServerPath()
{
    const QString onPath = findTool(QStringLiteral("sftp-server"));
    if (!onPath.isEmpty())
        return onPath;
    const QString helper = QStringLiteral("/usr/lib/openssh/sftp-server");
    return QFileInfo(helper).isExecutable() ? helper : QString();
}

// Asks the kernel's mount table. A table that cannot be opened counts as not mounted.
bool isMountPoint(const QString &path)
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    // Fields in the table are separated by spaces, so the space on each side makes the whole field
    // match: "/tmp/a/mnt" does not match a line for "/tmp/a/mnt2".
    const QByteArray needle = ' ' + QFile::encodeName(path) + ' ';
    return mounts.readAll().contains(needle);
}

} // namespace

// A failed set-up is undone at once, so no loop device or mount waits for the destructor.
ExfatMount::ExfatMount(Layer layer) : m_layer(layer)
{
    if (!setUp())
        tearDown();
}

// After a failed set-up this is the second tear-down; it finds the device name cleared and skips
// points that are no longer mounted.
ExfatMount::~ExfatMount()
{
    tearDown();
}

bool ExfatMount::setUp()
{
    if (!platformfacts::hasLoopDevicesAndFuse()) {
        m_reason = QStringLiteral("an exFAT image is mounted through a loop device and FUSE, "
                                  "which this system does not have");
        return false;
    }
    if (!platformfacts::isSuperUser()) {
        m_reason = QStringLiteral("an exFAT volume needs root to attach a loop device");
        return false;
    }
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
        m_reason = QStringLiteral("/dev/fuse is missing, so exfat-fuse cannot mount");
        return false;
    }
    // Looked up before anything is made, so the reason can name the packages to install and there
    // is nothing to undo.
    for (const QString &tool : {QStringLiteral("mkfs.exfat"), QStringLiteral("mount.exfat-fuse"),
                                QStringLiteral("losetup")}) {
        if (findTool(tool).isEmpty()) {
            m_reason = tool + QStringLiteral(" is missing (packages exfatprogs, exfat-fuse, "
                                             "util-linux)");
            return false;
        }
    }
    if (m_layer == Layer::Bindfs && findTool(QStringLiteral("bindfs")).isEmpty()) {
        m_reason = QStringLiteral("bindfs is missing (package bindfs)");
        return false;
    }
    if (m_layer == Layer::Sshfs &&
        (findTool(QStringLiteral("sshfs")).isEmpty() || sftpServerPath().isEmpty())) {
        m_reason = QStringLiteral("sshfs or sftp-server is missing (packages sshfs, "
                                  "openssh-sftp-server)");
        return false;
    }
    if (!m_dir.isValid()) {
        m_reason = QStringLiteral("no temporary folder for the image");
        return false;
    }
    const QString image = m_dir.filePath(QStringLiteral("volume.img"));
    QFile imageFile(image);
    // resize() sets the length without writing the 16 MiB.
    if (!imageFile.open(QIODevice::WriteOnly) || !imageFile.resize(ImageSize)) {
        m_reason = QStringLiteral("cannot make the image: ") + imageFile.errorString();
        return false;
    }
    imageFile.close();

    // -f takes the first free loop device and --show prints its path, which is how the name gets
    // back here.
    const CommandResult attached =
        runTool(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image});
    // The output also carries error text, so it is used as a device only if it starts like one;
    // mkfs.exfat is about to format whatever it names.
    if (!attached.ok || !attached.output.startsWith(QLatin1String("/dev/"))) {
        m_reason = QStringLiteral("losetup failed: ") + attached.output;
        return false;
    }
    // Stored before formatting, so that tearDown() detaches the device if a later step fails.
    m_loopDevice = attached.output;

    const CommandResult formatted = runTool(QStringLiteral("mkfs.exfat"), {m_loopDevice});
    if (!formatted.ok) {
        m_reason = QStringLiteral("mkfs.exfat failed: ") + formatted.output;
        return false;
    }
    m_exfatPoint = m_dir.filePath(QStringLiteral("mnt"));
    // Without a layer both members hold the same path; the watcher's script and tearDown() rely on
    // this to unmount it just once.
    m_mountPoint = m_layer == Layer::None ? m_exfatPoint : m_dir.filePath(QStringLiteral("layer"));
    if (!QDir().mkpath(m_exfatPoint) || !QDir().mkpath(m_mountPoint)) {
        m_reason = QStringLiteral("cannot make the mount point");
        return false;
    }
    // Started before the mount, so there is no moment when a killed test would leave the volume
    // mounted. It must come after the device and both paths are set, because it receives them as
    // arguments.
    startWatcher();
    const CommandResult mounted =
        runTool(QStringLiteral("mount.exfat-fuse"), {m_loopDevice, m_exfatPoint});
    // The mount table has to agree with the exit code: without the mount, tests would quietly work
    // in the plain folder beneath.
    if (!mounted.ok || !isMountPoint(m_exfatPoint)) {
        m_reason = QStringLiteral("mount.exfat-fuse failed: ") + mounted.output;
        return false;
    }
    if (m_layer == Layer::Bindfs) {
        const CommandResult bound = runTool(QStringLiteral("bindfs"), {m_exfatPoint, m_mountPoint});
        if (!bound.ok || !isMountPoint(m_mountPoint)) {
            m_reason = QStringLiteral("bindfs failed: ") + bound.output;
            return false;
        }
    }
    m_mounted = true;
    return true;
}

bool ExfatMount::mountLayer()
{
    if (m_layer == Layer::Bindfs) {
        const CommandResult bound = runTool(QStringLiteral("bindfs"), {m_exfatPoint, m_mountPoint});
        if (!bound.ok || !isMountPoint(m_mountPoint)) {
            m_reason = QStringLiteral("bindfs failed: ") + bound.output;
            return false;
        }
        return true;
    }
    // sshfs's passive mode speaks SFTP over its standard input and output, here to the
    // sftp-server of openssh-sftp-server: no network, no daemon.
    const QString sftpServer = sftpServerPath();
    const QString pipe = m_dir.filePath(QStringLiteral("sftp.pipe"));
    m_sshfs.setProgram(findTool(QStringLiteral("setsid")));
    // The word after the script becomes $0, so $1 is the pipe, $2 the server, $3 the exFAT folder
    // and $4 the mount point. Requests go from sshfs through the named pipe to the server, and
    // replies come back through the shell's own pipe. With -f sshfs stays in the foreground, so
    // m_sshfs runs for as long as the mount lasts.
    m_sshfs.setArguments({QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("mkfifo \"$1\" && \"$2\" < \"$1\" | sshfs -f -o passive "
                                         "\":$3\" \"$4\" > \"$1\""),
                          QStringLiteral("exfat-sshfs"), pipe, sftpServer, m_exfatPoint,
                          m_mountPoint});
    m_sshfs.setStandardOutputFile(QProcess::nullDevice());
    m_sshfs.setStandardErrorFile(QProcess::nullDevice());
    m_sshfs.start();
    // A foreground sshfs does not exit to report success, so the mount table is polled, 100 times
    // 50 ms or about 5 seconds at most.
    for (int wait = 0; wait < 100 && !isMountPoint(m_mountPoint); ++wait)
        QThread::msleep(50);
    if (!isMountPoint(m_mountPoint)) {
        m_reason = QStringLiteral("sshfs did not mount in passive mode over sftp-server");
        return false;
    }
    return true;
}

// The watcher waits for the end of its input, which comes when this process ends however it
// ends, and then cleans up; in its own session, so that signals to the test's process group
// do not reach it. A normal tear-down stops it first.
void ExfatMount::startWatcher()
{
    // $1 is the exFAT folder, $2 the loop device, $3 the temporary folder and $4 the top mount
    // point. The upper mount goes first, unless $4 equals $1, then the volume, then the device.
    // The folder is deleted only once $1 is no longer a mount point, or rm would delete through
    // the mount.
    const QString script = QStringLiteral(
        "read -r _; [ \"$4\" = \"$1\" ] || umount \"$4\" 2>/dev/null || umount -l \"$4\" "
        "2>/dev/null; "
        "umount \"$1\" 2>/dev/null || umount -l \"$1\" 2>/dev/null; "
        "losetup -d \"$2\" 2>/dev/null; mountpoint -q \"$1\" || rm -rf -- \"$3\"");
    m_watcher.setProgram(findTool(QStringLiteral("setsid")));
    m_watcher.setArguments({QStringLiteral("sh"), QStringLiteral("-c"), script,
                            QStringLiteral("exfat-watcher"), m_exfatPoint, m_loopDevice,
                            m_dir.path(), m_mountPoint});
    m_watcher.setStandardOutputFile(QProcess::nullDevice());
    m_watcher.setStandardErrorFile(QProcess::nullDevice());
    m_watcher.start();
    m_watcher.waitForStarted(CommandTimeoutMs);
}

// Unmounting can meet a volume still busy for a moment after the last test closed its files,
// hence the retries; a lazy unmount is the last resort, so that no mount outlives the test.
void ExfatMount::tearDown()
{
    // Killed rather than given the end of its input, which would set off its own unmounting and
    // detaching alongside the steps below.
    if (m_watcher.state() != QProcess::NotRunning) {
        m_watcher.kill();
        m_watcher.waitForFinished(CommandTimeoutMs);
    }
    // The upper layer first: it holds the volume below it busy.
    for (const QString &point : {m_mountPoint, m_exfatPoint}) {
        // sshfs ends when its mount goes, and with it the sftp-server it speaks to.
        if (point == m_exfatPoint && m_sshfs.state() != QProcess::NotRunning &&
            !m_sshfs.waitForFinished(CommandTimeoutMs)) {
            m_sshfs.kill();
            m_sshfs.waitForFinished(CommandTimeoutMs);
        }
        // The paths are empty if setUp() stopped before choosing them. Without a layer the second
        // round meets the same path, already unmounted, and passes over it.
        if (point.isEmpty() || !isMountPoint(point))
            continue;
        // Ten tries with 200 ms between them give about 2 seconds. The mount table, not umount's
        // exit code, decides whether another is needed.
        for (int attempt = 0; attempt < 10 && isMountPoint(point); ++attempt) {
            runTool(QStringLiteral("umount"), {point});
            if (isMountPoint(point))
                QThread::msleep(200);
        }
        if (isMountPoint(point))
            runTool(QStringLiteral("umount"), {QStringLiteral("-l"), point});
    }
    m_mounted = false;
    // Comes after the unmounting because a mounted volume keeps its device in use. Clearing the
    // name keeps a second call from detaching a device that something else may have taken since.
    if (!m_loopDevice.isEmpty()) {
        runTool(QStringLiteral("losetup"), {QStringLiteral("-d"), m_loopDevice});
        m_loopDevice.clear();
    }
}
