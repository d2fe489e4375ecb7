// A TCP socket on a free port of 127.0.0.1 for the network tests: listening, it is a
// server that takes connections and never answers; not listening (and closed once
// its port is known), a port where nobody answers.
//
//   LoopbackSocket silent;                            // silent.port
//   const int refused = LoopbackSocket(false).port;   // closed again at once
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

struct LoopbackSocket {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;  // 0 when no port could be had

    explicit LoopbackSocket(bool listening = true) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) == 0 && (!listening || listen(fd, 4) == 0) &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~LoopbackSocket() { close(fd); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
};
