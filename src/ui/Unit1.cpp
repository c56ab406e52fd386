#include "ui/Unit1.h"

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {
    setWindowTitle("Quillmere");
    setFixedSize(662, 460);
}
