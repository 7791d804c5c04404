#include "app/program.h"
#include "platform/program_folder.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Program::setUpApplication();
    Program program(program_folder());
    program.start();
    return QApplication::exec();
}
