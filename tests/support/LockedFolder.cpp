/*
 * Takes away the right to create files in a folder and then proves it by trying. The constructor
 * clears the write bit, drops the override capabilities when running as root, and sets the result
 * from a probe file, so a folder that still accepts files reports itself as not locked. The
 * destructor undoes the steps in reverse. Because capabilities belong to a thread, the object has
 * to be destroyed on the thread that made it.
 */
#include "LockedFolder.h"

#include <QFile>
#include <QFileDevice>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions kOpen = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther;
// In octal this is 0555 against 0755. Read and search stay, so files already inside can still be
// reached.
constexpr QFileDevice::Permissions kLocked = kOpen & ~QFileDevice::Permissions(QFileDevice::WriteOwner);

// The capabilities that let root read, write and search regardless of permission bits.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Capabilities are per thread on Linux; the raw calls avoid a dependency on libcap.
bool SetEffectiveOverrides(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // Raising is limited to the permitted set, because the kernel refuses effective capabilities
    // beyond it.
    if (on)
        data[0].effective |= data[0].permitted & kOverrides;
    else
        data[0].effective &= ~kOverrides;
    return syscall(SYS_capset, &header, data) == 0;
}

bool CanCreateFileIn(const QString& folder) {
    // NewOnly fails on an existing name, so the removal below can only delete a file made here.
    QFile probe(folder + QStringLiteral("/.locked-folder-probe"));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

} // namespace

LockedFolder::LockedFolder(const QString& folderPath) : folder(folderPath) {
    if (!QFile::setPermissions(folder, kLocked))
        return;
    if (geteuid() == 0)
        capabilitiesDropped = SetEffectiveOverrides(false);
    locked = !CanCreateFileIn(folder);
}

LockedFolder::~LockedFolder() {
    if (capabilitiesDropped)
        SetEffectiveOverrides(true);
    QFile::setPermissions(folder, kOpen);
}
