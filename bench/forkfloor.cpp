// SPDX-License-Identifier: GPL-3.0-or-later
// The fork experiment: a launcher that does, once, the part of a start that needs no display (the
// libraries loaded and bound, fontconfig's configuration read and its fonts listed), then forks
// the floor's window per request. Every child connects to the display itself, after the fork, so
// that no connection is shared.
//
//   plinnet_forkfloor SOCKET
//
// Listens on the Unix socket SOCKET; each connection is a request: the launcher forks, the child
// writes its pid on the connection, closes it and runs the floor program's window.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

#include <fontconfig/fontconfig.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// What a Qt program's fontconfig database asks first: the configuration, and the fonts it lists.
void warmFontconfig()
{
    FcInit();
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
}

int runFloor(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    window.setGeometry(8, 8, 200, 105);
    QLabel label(QStringLiteral("Floor"), &window);
    label.setGeometry(0, 0, 200, 16);
    QPlainTextEdit text(&window);
    text.setGeometry(0, 16, 200, 89);
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: plinnet_forkfloor SOCKET\n");
        return 64;
    }
    warmFontconfig();

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (std::strlen(argv[1]) >= sizeof address.sun_path) {
        std::fprintf(stderr, "plinnet_forkfloor: the socket's path is too long\n");
        return 64;
    }
    std::strcpy(address.sun_path, argv[1]);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    unlink(argv[1]);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address)
        || listen(listener, 16)) {
        std::perror("plinnet_forkfloor: socket");
        return 2;
    }
    signal(SIGCHLD, SIG_IGN); // children are reaped by the kernel
    std::printf("ready\n");
    std::fflush(stdout);

    for (;;) {
        const int request = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (request < 0)
            continue;
        const pid_t pid = fork();
        if (pid == 0) {
            close(listener);
            const std::string line = std::to_string(getpid()) + "\n";
            if (write(request, line.data(), line.size()) < 0)
                _exit(2);
            close(request);
            signal(SIGCHLD, SIG_DFL);
            char *childArgv[] = { argv[0], nullptr };
            int childArgc = 1;
            _exit(runFloor(childArgc, childArgv));
        }
        close(request);
    }
}
