#pragma once
// A fixture with the program's own five windows on stores in memory, the main window shown, and a tool
// folder and a data folder of the test's own.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "settings/memory_key_store.h"
#include "settings/secret_store.h"
#include "ui/forms.h"
#include "ui/ui_thread.h"
#include "widgets/dialogs.h"
#include "widgets/file_field.h"
#include "widgets/log_view.h"

namespace qm::e2e {

class ProgramWindows : public ::testing::Test {
  protected:
    // Shown first: its restore sets the list as the store holds it.
    ProgramWindows() { main.show(); }
    ~ProgramWindows() override { watch.stop(); }

    // The options dialog names `converter`; a Ghostscript is found beside the tool folder.
    void UseConverter(const std::string& converter) {
        tools.file("gs/gs7.07/bin/gs");
        forms.optionsDialog.chkPDFto->setChecked(true);
        forms.optionsDialog.edtPDFto->setText(QString::fromStdString(converter));
    }

    // Once `ready` holds, inside the press's wait: `act`, once.
    void When(std::function<bool()> ready, std::function<void()> act) {
        QObject::connect(&watch, &QTimer::timeout, [this, ready, act] {
            if (acted || !ready()) return;
            acted = true;
            act();
        });
        watch.start(10);
    }

    std::vector<std::string> LogLines() {
        main.logMemo->flush();
        std::vector<std::string> lines;
        for (const QString& line : main.logMemo->toPlainText().split('\n'))
            lines.push_back(line.toStdString());
        return lines;
    }

    std::size_t Count(const std::string& line) {
        const auto lines = LogLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    TempDir tools;
    TempDir data;
    PreparedDialogs noBoxes;
    QtUiThread ui;
    std::shared_ptr<MemoryKeyStore> keys = std::make_shared<MemoryKeyStore>();
    Forms forms{ui, keys, std::make_shared<MemorySecretStore>(), tools.path()};
    MainWindow& main = forms.mainWindow;
    QTimer watch;
    bool acted = false;
};

}  // namespace qm::e2e
