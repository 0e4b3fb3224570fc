#include "clientapp.h"
#include "messageboxdialogs.h"
#include "qttranslation.h"
#include "rundirectory.h"

#include <QApplication>
#include <QCommandLineParser>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Tavrelo"_s);
    if (!installQtChinese(application))
        qWarning("Qt's Chinese texts (qtbase_zh_CN) are not installed; standard dialogs stay in English");

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Tavrelo client"_s);
    parser.addHelpOption();
    const QCommandLineOption root(u"root"_s, u"Run directory holding user/sys_setup.dgg."_s, u"DIR"_s);
    parser.addOption(root);
    parser.process(application);

    const QString directory =
        parser.isSet(root) ? parser.value(root) : runDirectory(QCoreApplication::applicationDirPath());
    MessageBoxDialogs dialogs;
    ClientApp client(directory, dialogs);
    client.start();
    return application.exec();
}
