#include <QApplication>

#include "platform/process.h"
#include "ui/startup.h"

int main(int argc, char* argv[]) {
    // A write to a pipe whose reader has gone must fail, not end the program.
    qm::IgnoreSigpipe();
    QApplication app(argc, argv);
    return RunProgram(StartupSources::Program());
}
