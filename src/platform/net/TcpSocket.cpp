/*
 * Wraps one non-blocking IPv4 TCP descriptor, with helpers that turn dotted text or a host name
 * into an address in network byte order. A caller opens the socket and starts a connect. It then
 * waits for writability until Wait reports Ready or Failed, and afterwards pairs Wait with Send
 * and Receive, which return at once instead of blocking. mFd is the only state: -1 means closed,
 * and every method checks it first. Close does nothing on a closed socket, so it can run from the
 * destructor and at the start of Open.
 */
#include "platform/net/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Lumo::Platform {

bool ParseIPv4Address(const std::string& text, uint32_t& address) {
    struct in_addr parsed;
    // inet_pton answers 1 only for a well-formed dotted quad; address is left untouched on any
    // other answer.
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) {
        return false;
    }
    address = parsed.s_addr;
    return true;
}

bool ResolveIPv4Address(const std::string& hostName, uint32_t& address) {
    struct addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    bool ok = false;
    // Only the first AF_INET entry is taken, and the list is freed whether or not one was found.
    for (struct addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
            ok = true;
            break;
        }
    }
    freeaddrinfo(found);
    return ok;
}

TcpSocket::~TcpSocket() {
    Close();
}

bool TcpSocket::Open() {
    // Closing first keeps a reopened socket from leaking its previous descriptor.
    Close();
    // SOCK_CLOEXEC keeps the descriptor out of programs the process starts with exec.
    mFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mFd < 0) {
        return false;
    }
    const int flags = fcntl(mFd, F_GETFL, 0);
    // When non-blocking mode cannot be set the socket is closed again, so IsOpen stays false.
    if (flags < 0 || fcntl(mFd, F_SETFL, flags | O_NONBLOCK) != 0) {
        Close();
        return false;
    }
    return true;
}

void TcpSocket::Close() {
    if (mFd >= 0) {
        close(mFd);
        mFd = -1;
    }
}

TcpSocket::ConnectStart TcpSocket::StartConnect(uint32_t address, int port) {
    if (mFd < 0 || port < 0 || port > 65535) {
        return ConnectStart::Failed;
    }
    struct sockaddr_in target;
    std::memset(&target, 0, sizeof(target));
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    target.sin_addr.s_addr = address;
    if (connect(mFd, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0) {
        return ConnectStart::Connected;
    }
    // A non-blocking connect normally ends with EINPROGRESS; the caller then waits for writability
    // to learn the outcome.
    return errno == EINPROGRESS || errno == EINTR ? ConnectStart::InProgress : ConnectStart::Failed;
}

TcpSocket::WaitResult TcpSocket::Wait(bool forRead, bool forWrite, int timeoutMs) {
    // An fd_set holds only descriptors below FD_SETSIZE, so larger ones are refused before FD_SET
    // could touch them.
    if (mFd < 0 || mFd >= FD_SETSIZE) {
        return WaitResult::Failed;
    }
    fd_set readSet;
    fd_set writeSet;
    fd_set errorSet;
    FD_ZERO(&readSet);
    FD_ZERO(&writeSet);
    FD_ZERO(&errorSet);
    if (forRead) {
        FD_SET(mFd, &readSet);
    }
    if (forWrite) {
        FD_SET(mFd, &writeSet);
    }
    FD_SET(mFd, &errorSet);
    struct timeval timeout;
    // For example, 1500 ms becomes 1 s and 500000 µs.
    timeout.tv_sec = timeoutMs / 1000;
    timeout.tv_usec = (timeoutMs % 1000) * 1000;
    const int ready = select(mFd + 1, &readSet, &writeSet, &errorSet, &timeout);
    if (ready < 0) {
        // An interrupted select counts as a timeout, so the caller simply waits again.
        return errno == EINTR ? WaitResult::TimedOut : WaitResult::Failed;
    }
    if (ready == 0) {
        return WaitResult::TimedOut;
    }
    if (FD_ISSET(mFd, &errorSet)) {
        return WaitResult::Failed;
    }
    // A connection that failed shows as writable with its error pending.
    if (FD_ISSET(mFd, &writeSet)) {
        int pending = 0;
        socklen_t length = sizeof(pending);
        if (getsockopt(mFd, SOL_SOCKET, SO_ERROR, &pending, &length) != 0 || pending != 0) {
            return WaitResult::Failed;
        }
    }
    return FD_ISSET(mFd, &readSet) || FD_ISSET(mFd, &writeSet) ? WaitResult::Ready
                                                               : WaitResult::TimedOut;
}

long TcpSocket::Send(const void* data, size_t size) {
    if (mFd < 0) {
        return -1;
    }
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE signal.
    const ssize_t sent = send(mFd, data, size, MSG_NOSIGNAL);
    if (sent < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
    }
    return static_cast<long>(sent);
}

long TcpSocket::Receive(void* data, size_t size) {
    if (mFd < 0) {
        return -1;
    }
    const ssize_t got = recv(mFd, data, size, 0);
    return got < 0 ? -1 : static_cast<long>(got);
}

}  // namespace Lumo::Platform
