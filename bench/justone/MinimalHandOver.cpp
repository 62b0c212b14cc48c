// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for a second start's figure: a minimal Qt program that creates its
// application object, connects to a local socket and exits.
// Usage: bench_minimal_handover SOCKET        connect and exit (0 when connected)
//        bench_minimal_handover listen SOCKET serve SOCKET, accepting and closing, until killed
#include <QApplication>

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

sockaddr_un Address(const char* path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    return address;
}

int listenAt(const char* path)
{
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = Address(path);
    unlink(path);
    if (server < 0 || bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || listen(server, 16) != 0)
        return 1;
    for (;;) {
        const int client = accept(server, nullptr, nullptr);
        if (client >= 0) close(client);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "listen") == 0) return listenAt(argv[2]);
    if (argc != 2) return 2;
    QApplication app(argc, argv);
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = Address(argv[1]);
    const bool connected =
        client >= 0 && ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (client >= 0) close(client);
    return connected ? 0 : 1;
}
