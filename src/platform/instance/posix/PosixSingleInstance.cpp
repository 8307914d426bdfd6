#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/instance/SingleInstance.h"

namespace Lumo::Platform {

const char SingleInstance::kWakeUpMessage[] = "LUMO-INSTANCE-WAKE-UP 1\n";

namespace {

constexpr size_t kWakeUpLength = sizeof(SingleInstance::kWakeUpMessage) - 1;

// A folder that only this user can enter: a real directory (not a link),
// owned by us, with no permission for group or others.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    return IsPrivateFolder(path);
}

std::string SafeName(const std::string& name) {
    std::string safe = name.empty() ? std::string("Lumo") : name;
    for (char& c : safe) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '.' && c != '-' && c != '_') {
            c = '_';
        }
    }
    if (safe == "." || safe == "..") {
        safe = "_";
    }
    return safe;
}

bool FillSocketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& name) : mName(SafeName(name)) {}

SingleInstance::~SingleInstance() {
    if (mListener >= 0) {
        close(mListener);
        unlink((mFolder + "/instance.sock").c_str());
    }
    if (mLockFile >= 0) {
        close(mLockFile);
    }
}

bool SingleInstance::PrepareFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base;
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) {
        base = runtime;
    } else {
        // Without a usable runtime directory, a private folder of our own in
        // the temporary folder; one that exists must already be ours.
        base = "/tmp/lumo-" + std::to_string(getuid());
        if (!MakePrivateFolder(base)) {
            return false;
        }
    }
    const std::string folder = base + "/" + mName;
    if (!MakePrivateFolder(folder)) {
        return false;
    }
    mFolder = folder;
    return true;
}

SingleInstance::Claim SingleInstance::Acquire() {
    if (mLockFile >= 0) {
        return Claim::First;
    }
    if (!PrepareFolder()) {
        return Claim::Failed;
    }
    const std::string lockPath = mFolder + "/instance.lock";
    const int lockFile = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFile < 0) {
        return Claim::Failed;
    }
    if (flock(lockFile, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        close(lockFile);
        return taken ? Claim::AlreadyRunning : Claim::Failed;
    }
    mLockFile = lockFile;

    // Holding the lock makes any socket left by a crashed run ours to replace.
    const std::string socketPath = mFolder + "/instance.sock";
    sockaddr_un address{};
    if (!FillSocketAddress(socketPath, address)) {
        return Claim::First;
    }
    unlink(socketPath.c_str());
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        return Claim::First;
    }
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        chmod(socketPath.c_str(), 0700) != 0 || listen(listener, 4) != 0) {
        close(listener);
        unlink(socketPath.c_str());
        return Claim::First;
    }
    mListener = listener;
    return Claim::First;
}

bool SingleInstance::SignalRunning() {
    if (mFolder.empty() && !PrepareFolder()) {
        return false;
    }
    sockaddr_un address{};
    if (!FillSocketAddress(mFolder + "/instance.sock", address)) {
        return false;
    }
    // The running copy may hold the lock but not listen yet: try for about
    // two seconds before giving up.
    for (int attempt = 0; attempt < 40; ++attempt) {
        const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connection < 0) {
            return false;
        }
        if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) ==
            0) {
            const ssize_t written = send(connection, kWakeUpMessage, kWakeUpLength, MSG_NOSIGNAL);
            close(connection);
            return written == static_cast<ssize_t>(kWakeUpLength);
        }
        const int failure = errno;
        close(connection);
        if (failure != ENOENT && failure != ECONNREFUSED) {
            return false;
        }
        usleep(50 * 1000);
    }
    return false;
}

bool SingleInstance::ReadWakeUp(int connection) {
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        peer.uid != getuid()) {
        return false;
    }
    // Read at most one byte more than the message, so a longer text fails,
    // waiting no more than a moment for a slow sender.
    char received[kWakeUpLength + 1];
    size_t total = 0;
    while (total < sizeof(received)) {
        pollfd waiting{connection, POLLIN, 0};
        if (poll(&waiting, 1, 200) <= 0) {
            break;
        }
        const ssize_t count = recv(connection, received + total, sizeof(received) - total, 0);
        if (count <= 0) {
            break;
        }
        total += static_cast<size_t>(count);
    }
    return total == kWakeUpLength && std::memcmp(received, kWakeUpMessage, kWakeUpLength) == 0;
}

bool SingleInstance::PollWakeUp() {
    if (mListener < 0) {
        return false;
    }
    // Asking first is much cheaper than an accept that finds nobody, and the
    // message loop asks at every pump.
    pollfd waiting{mListener, POLLIN, 0};
    if (poll(&waiting, 1, 0) <= 0) {
        return false;
    }
    bool woken = false;
    for (;;) {
        const int connection = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            break;
        }
        if (ReadWakeUp(connection)) {
            woken = true;
        }
        close(connection);
    }
    return woken;
}

}  // namespace Lumo::Platform
