// Starts a document session with LibreOffice in the work folder given, says "bereit" and waits to
// be killed: the converter tests kill it to see that no office outlives the program. With
// "nur-ordner" after the folder it only makes a work folder there and says "bereit <path>".
#include "LibreOfficeConverter.h"
#include "WorkFolder.h"

#include <QCoreApplication>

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
