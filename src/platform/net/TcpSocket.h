#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// TCP over the system's sockets, non-blocking, with select-style waiting:
// what the HTTP transfer needs and nothing more. IPv4 addresses are kept in
// network byte order as the four bytes of the dotted form.
namespace Lumo::Platform {

// A dotted IPv4 address ("127.0.0.1"); false when the text is none.
bool ParseIPv4Address(const std::string& text, uint32_t& address);
// The first IPv4 address of a host name; false when it does not resolve.
bool ResolveIPv4Address(const std::string& hostName, uint32_t& address);

class TcpSocket {
public:
    enum class ConnectStart { Connected, InProgress, Failed };
    enum class WaitResult { Ready, TimedOut, Failed };

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Makes a TCP socket in non-blocking mode; false when the system refuses.
    bool Open();
    void Close();
    bool IsOpen() const { return mFd >= 0; }

    ConnectStart StartConnect(uint32_t address, int port);
    // Waits up to timeoutMs for the socket to become readable or writable (as
    // asked). Failed when waiting fails, when the socket reports an exceptional
    // condition, or when a pending error shows on it (a refused connection).
    WaitResult Wait(bool forRead, bool forWrite, int timeoutMs);
    // Bytes accepted (0 when the socket takes none now), or -1 on an error.
    long Send(const void* data, size_t size);
    // Bytes received, 0 when the peer closed, -1 on an error or when nothing
    // is there yet.
    long Receive(void* data, size_t size);

private:
    int mFd = -1;
};

}  // namespace Lumo::Platform
