// SPDX-License-Identifier: Apache-2.0
#include "AbstractSocketSlot.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::x11 {
namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A leading zero byte puts the name in the abstract namespace.
socklen_t addressOf(const QByteArray& name, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::size_t length = std::min<std::size_t>(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.constData(), length);
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// The inode of the socket bound to the name, from the kernel's table of Unix sockets
// ("Num RefCount Protocol Flags Type St Inode Path", the path of an abstract name
// written with a leading @). Nothing when no socket holds it.
std::optional<unsigned long> boundSocket(const QByteArray& name) {
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray path = '@' + name;
    // Read whole: the file reports no size, so a line reader would see its end at once.
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && fields[7] == path)
            return fields[6].toULong();
    }
    return std::nullopt;
}

bool hasOpen(const std::string& process, const std::string& target) {
    const std::string fds = process + "/fd";
    DIR* dir = ::opendir(fds.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        char link[64] = {};
        const std::string path = fds + '/' + entry->d_name;
        const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
        if (n > 0 && target == link) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The process of this user that has the socket open; 0 when none has.
pid_t processWithSocket(unsigned long inode) {
    const std::string target = "socket:[" + std::to_string(inode) + ']';
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return 0;
    pid_t holder = 0;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string process = std::string("/proc/") + entry->d_name;
        struct stat st {};
        if (::stat(process.c_str(), &st) != 0 || st.st_uid != ::geteuid())
            continue;
        if (hasOpen(process, target)) {
            holder = pid_t(pid);
            break;
        }
    }
    ::closedir(proc);
    return holder;
}

} // namespace

AbstractSocketSlot::AbstractSocketSlot(QByteArray name) : name(std::move(name)) {}

AbstractSocketSlot::~AbstractSocketSlot() {
    if (fd >= 0)
        ::close(fd);
}

InstanceSlot::Attempt AbstractSocketSlot::take() {
    if (fd >= 0)
        return Attempt::taken();
    sockaddr_un address{};
    const socklen_t length = addressOf(name, address);
    // A holder may let go between a refused bind and the look at who holds the name:
    // then the name is bound again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (handle < 0)
            return Attempt::unusable(systemError(errno));
        if (::bind(handle, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
            fd = handle;
            return Attempt::taken();
        }
        const int error = errno;
        ::close(handle);
        if (error != EADDRINUSE)
            return Attempt::unusable(systemError(error));
        if (const std::optional<Attempt> held = askHolder())
            return *held;
    }
    return Attempt::busy(0);
}

// Nothing when no socket holds the name any more.
std::optional<InstanceSlot::Attempt> AbstractSocketSlot::askHolder() {
    if (!QFileInfo::exists(QStringLiteral("/proc/net/unix")))
        return Attempt::unusable(QStringLiteral("who holds the name cannot be told"));
    const std::optional<unsigned long> socket = boundSocket(name);
    if (!socket)
        return std::nullopt;
    if (*socket != holderSocket || holderPid == 0) {
        holderSocket = *socket;
        holderPid = processWithSocket(*socket);
    }
    if (holderPid == 0)
        return Attempt::unusable(QStringLiteral("the name is held by another user"));
    return Attempt::busy(holderPid);
}

} // namespace platform::x11
