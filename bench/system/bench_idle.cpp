// The server program's resident memory with 1,000 TLS connections idle for 3 s after they were
// greeted, beside the same process with none (the floor), as a ratio and as the difference.
#include "serverprocess.h"
#include "tls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslSocket>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int connections = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    ServerProcess server;
    if (const QString error = server.start(); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const qint64 idle = server.residentKib();

    std::vector<std::unique_ptr<QSslSocket>> sockets;
    int greeted = 0;
    const QSslConfiguration configuration = tls::clientConfiguration();
    for (int i = 0; i < connections; ++i) {
        auto socket = std::make_unique<QSslSocket>();
        socket->setSslConfiguration(configuration);
        QObject::connect(socket.get(), &QSslSocket::readyRead, socket.get(), [&greeted, s = socket.get()] {
            s->readAll();
            ++greeted;
        });
        socket->connectToHostEncrypted(u"127.0.0.1"_s, server.port());
        sockets.push_back(std::move(socket));
    }
    QElapsedTimer timer;
    timer.start();
    while (greeted < connections && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 burst = server.residentKib();
    // Idle: a few seconds with nothing said, time for the server to hand back what the burst of
    // handshakes freed.
    timer.restart();
    while (timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 loaded = server.residentKib();

    std::printf("server memory, %d idle TLS connections (greeted %d): %lld KiB; floor, no connection: %lld KiB; "
                "ratio %.2f; above the floor %lld KiB\n",
                connections, greeted, static_cast<long long>(loaded), static_cast<long long>(idle),
                idle > 0 ? double(loaded) / double(idle) : 0.0, static_cast<long long>(loaded - idle));
    std::printf("  right after the last greeting, before 3 s idle: %lld KiB, above the floor %lld KiB\n",
                static_cast<long long>(burst), static_cast<long long>(burst - idle));
    return greeted == connections ? 0 : 1;
}
