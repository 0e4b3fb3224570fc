#include "clientapp.h"
#include "firststart.h"
#include "messageboxdialogs.h"
#include "qttranslation.h"
#include "rundirectory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Tavrelo"_s);
    if (!installQtChinese(application))
        qWarning("Qt's Chinese texts (qtbase_zh_CN) are not installed; standard dialogs stay in English");

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption root(u"root"_s, u"运行目录，其中有 user/sys_setup.dgg"_s, u"DIR"_s);
    parser.addOption(root);
    // --help names the folder that will be used, so the run directory is chosen before it is shown.
    parser.parse(QApplication::arguments());
    const RunDirectoryChoice choice =
        chooseClientDirectory(parser.value(root), QApplication::applicationDirPath(), userSettingsHome());
    parser.setApplicationDescription(u"Tavrelo 客户端\n运行目录：%1\n原因：%2"_s.arg(choice.directory, choice.reason));
    parser.process(application);

    MessageBoxDialogs dialogs;
    if (choice.installed) {
        const FirstStartResult settings =
            prepareUserSettings(choice.directory, installedTemplateDirectory(QApplication::applicationDirPath()));
        if (!settings.ready) {
            QTextStream(stderr) << settings.message << Qt::endl;
            dialogs.inform(nullptr, settings.message);
        }
    }
    ClientApp client(choice.directory, dialogs);
    client.start();
    return application.exec();
}
