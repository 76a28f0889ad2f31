#include "TFUpdate.h"
#include "qt_messages.h"
#include "status_lines.h"
#include "update_options.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Ser_73914_Update");

    const std::vector<std::string> args(argv + 1, argv + argc);
    const UpdateOptions options = read_update_options(args);

    if (options.mode == UpdateOptions::Mode::Refused) {
        QtMessages messages;
        messages.error(no_update_message);
        return 0;
    }

    StatusLines lines(std::cout);
    TFUpdate FUpdate(options, options.mode == UpdateOptions::Mode::Automatic ? &lines : nullptr);
    FUpdate.show();
    QApplication::exec();
    // The outcome is on the window and in the status lines; the exit code is always 0.
    return 0;
}
