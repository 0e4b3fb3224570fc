#include "clientapp.h"
#include "firststart.h"
#include "messageboxdialogs.h"
#include "programinfo.h"
#include "qttranslation.h"
#include "rundirectory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    setProgramVersion();
    // --help and --version are answered without a window, so they work where no display is.
    const std::unique_ptr<QCoreApplication> application = asksOnlyForText(argc, argv)
                                                              ? std::make_unique<QCoreApplication>(argc, argv)
                                                              : std::make_unique<QApplication>(argc, argv);
    // The command's name, which --version prints and the window system's class takes (as the menu
    // entry's file is named); windows and dialogs set "Tavrelo" as their titles themselves.
    QCoreApplication::setApplicationName(u"tavrelo-client"_s);
    if (!installQtChinese(*application))
        qWarning("Qt's Chinese texts (qtbase_zh_CN) are not installed; standard dialogs stay in English");

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption root(u"root"_s, u"运行目录，其中有 user/sys_setup.dgg"_s, u"DIR"_s);
    parser.addOption(root);
    // --help names the folder that will be used, so the run directory is chosen before it is shown.
    parser.parse(QCoreApplication::arguments());
    const RunDirectoryChoice choice =
        chooseClientDirectory(parser.value(root), QCoreApplication::applicationDirPath(), userSettingsHome());
    parser.setApplicationDescription(u"Tavrelo 客户端\n运行目录：%1\n原因：%2"_s.arg(choice.directory, choice.reason));
    parser.process(*application); // ends the program after --help or --version
    if (!qobject_cast<QApplication *>(application.get()))
        parser.showHelp(2); // "--help" was the value of another option: there is no window to open

    MessageBoxDialogs dialogs;
    if (choice.installed) {
        const FirstStartResult settings =
            prepareUserSettings(choice.directory, installedTemplateDirectory(QCoreApplication::applicationDirPath()));
        if (!settings.ready) {
            QTextStream(stderr) << settings.message << Qt::endl;
            dialogs.inform(nullptr, settings.message);
        }
    }
    ClientApp client(choice.directory, dialogs);
    client.start();
    return QCoreApplication::exec();
}
