#include <QApplication>

#include "platform/process.h"
#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
    qm::IgnoreSigpipe();
    QApplication app(argc, argv);
    TfrmMain frmMain;
    frmMain.show();
    return app.exec();
}
