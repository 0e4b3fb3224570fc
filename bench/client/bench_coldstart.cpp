// The client's cold start as a user sees it: from the start of the process to the first painted
// frame of its window (offscreen), the window assembled as the client program assembles it.
// Beside its floor from the same run: the same process showing a bare Qt window. Medians of
// several starts; each start is a process of this program in one of its child roles.
#include "clientapp.h"
#include "mainwindow.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Starts = 7;
const QString ChildOption = u"--child"_s;
const QByteArray Painted = "painted";

// Says so on standard output at the window's first paint, then ends the process.
class FirstPaint final : public QObject
{
public:
    explicit FirstPaint(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == m_window && !m_told) {
            m_told = true;
            std::fwrite(Painted.constData(), 1, size_t(Painted.size()), stdout);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_told = false;
};

int runChild(const QString &role, const QString &root, int argc, char **argv)
{
    QApplication application(argc, argv);
    if (role == u"client"_s) {
        ScriptedDialogs dialogs;
        ClientApp client(root, dialogs);
        FirstPaint painted(&client.window());
        client.start();
        return QCoreApplication::exec();
    }
    QWidget window;
    window.resize(1000, 700);
    FirstPaint painted(&window);
    window.show();
    return QCoreApplication::exec();
}

// Milliseconds from starting the child to its word of the first paint; negative when it never came.
double timeStart(const QString &role, const QString &root)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {ChildOption, role, root});
    QByteArray said;
    while (!said.contains(Painted) && child.waitForReadyRead(30000))
        said += child.readAllStandardOutput();
    const double ms = said.contains(Painted) ? double(timer.nsecsElapsed()) / 1e6 : -1;
    if (!child.waitForFinished(10000))
        child.kill();
    child.waitForFinished();
    return ms;
}

double medianStart(const QString &role, const QString &root)
{
    QList<double> times;
    for (int start = 0; start < Starts; ++start) {
        const double ms = timeStart(role, root);
        if (ms < 0)
            qFatal("the %s window was never painted", qPrintable(role));
        times.append(ms);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == ChildOption)
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), argc, argv);

    QCoreApplication application(argc, argv);
    QTemporaryDir root; // the client's run directory: no settings yet, as on a first start
    if (!root.isValid())
        qFatal("no temporary folder");
    // One start each first, so neither pays for loading the libraries from disk.
    timeStart(u"client"_s, root.path());
    timeStart(u"bare"_s, root.path());
    const double client = medianStart(u"client"_s, root.path());
    const double bare = medianStart(u"bare"_s, root.path());
    std::printf("medians of %d starts\n", Starts);
    std::printf("%-46s %9.1f ms\n", "client cold start to its first painted frame", client);
    std::printf("%-46s %9.1f ms\n", "floor: a bare Qt window, the same way", bare);
    std::printf("%-46s %9.2f\n", "ratio", client / bare);
    return 0;
}
