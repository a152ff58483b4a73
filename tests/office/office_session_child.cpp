// Starts a document session with LibreOffice in the work folder given, says "bereit" and waits to
// be killed: the converter tests kill it to see that no office outlives the program. With
// "nur-ordner" after the folder it only makes a work folder there and says "bereit <path>". With
// "entfernen <step>" it makes a work folder with a profile and files, says "bereit <path>",
// removes the folder and kills itself at that step of the removal.
#include "LibreOfficeConverter.h"
#include "WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[2], "nur-ordner") == 0) {
        const kelmirad::WorkFolder folder(QStringLiteral("kelmirad-liste"), QString::fromLocal8Bit(argv[1]));
        std::printf("bereit %s\n", qPrintable(folder.path()));
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    if (argc == 4 && qstrcmp(argv[2], "entfernen") == 0) {
        const QByteArray step = argv[3];
        kelmirad::WorkFolder::setRemovalCheckpoint([step](const char *reached) {
            if (step == reached)
                ::raise(SIGKILL);
        });
        auto folder = std::make_unique<kelmirad::WorkFolder>(QStringLiteral("kelmirad-office"), QString::fromLocal8Bit(argv[1]));
        QDir().mkpath(folder->filePath(QStringLiteral("profile-1/user")));
        for (const QString &name : {QStringLiteral("profile-1/user/registrymodifications.xcu"), QStringLiteral("1.docx"), QStringLiteral("2.pdf")}) {
            QFile file(folder->filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
                return 1;
        }
        std::printf("bereit %s\n", qPrintable(folder->path()));
        std::fflush(stdout);
        folder.reset();
        return 3;
    }
    if (argc != 2)
        return 2;
    kelmirad::LibreOfficeOptions options;
    options.processCount = 2;
    options.workFolder = QString::fromLocal8Bit(argv[1]);
    kelmirad::LibreOfficeConverter converter(options);
    if (!converter.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(converter.errorString()));
        return 1;
    }
    std::puts("bereit");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
