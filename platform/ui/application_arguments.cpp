/*
 * Gives the program's arguments as UTF-8: on Windows from Qt's own list, leaving out its first
 * entry, and elsewhere through program_arguments.
 */
#include "platform/ui/application_arguments.h"

#include "platform/program_start.h"

#include <QCoreApplication>
#include <QStringList>

std::vector<std::string> application_arguments([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
{
#ifdef _WIN32
    const QStringList all = QCoreApplication::arguments();
    std::vector<std::string> arguments;
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(all[i].toStdString());
    return arguments;
#else
    return program_arguments(argc, argv);
#endif
}
