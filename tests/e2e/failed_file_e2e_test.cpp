// A file the real converter fails on, on the program's own windows: the summary converts nothing, and
// "Neuer Ordner für jede Datei" leaves no empty folder for it.

#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/tiny_pdf.h"
#include "program_windows.h"
#include "ui/options_dialog.h"
#include "widgets/folder_field.h"
#include "widgets/status_bar.h"

namespace qm::e2e {
namespace {

namespace fs = std::filesystem;

class FailedFile : public ProgramWindows {};

TEST_F(FailedFile, WrongPasswordConvertsNothingAndLeavesNoFolder) {
    main.ToolFolder = ToolDir();
    const std::string pdf = data.path("Geheim.pdf");
    WriteProtectedPdf(pdf);
    const std::string out = data.path("out/");
    fs::create_directories(out);
    data.file("out/Alt/alt.html");  // a folder that was there before stays
    main.AppendEntry(QString::fromStdString(pdf));
    QTest::mouseClick(main.chkOutPath, Qt::LeftButton);
    ASSERT_TRUE(main.chkNewFolder->isEnabled());
    QTest::mouseClick(main.chkNewFolder, Qt::LeftButton);
    main.edtOutDir->setText(QString::fromStdString(out));
    forms.optionsDialog.chkUser->setChecked(true);
    forms.optionsDialog.edtUser->setText(QStringLiteral("falsch"));

    main.ConvertClicked();

    const auto log = LogLines();
    const auto end =
        std::find_if(log.rbegin(), log.rend(), [](const std::string& line) { return !line.empty(); });
    ASSERT_GE(log.rend() - end, 2);
    EXPECT_EQ(
        (std::vector<std::string>{end[1], end[0]}),
        (std::vector<std::string>{"Fertig: keine Datei umgewandelt, 1 mit Fehler", "Fehler (1): " + pdf}));
    EXPECT_EQ(Count("Command Line Error: Incorrect password"), 1u) << "the converter's own reason is logged";
    EXPECT_EQ(main.statusLine->text(), QStringLiteral("Fertig: keine Datei umgewandelt, 1 mit Fehler"));
    EXPECT_FALSE(fs::exists(out + "Geheim"));
    EXPECT_TRUE(fs::exists(out + "Alt/alt.html"));
    for (const DialogRequest& box : noBoxes.requests()) ADD_FAILURE() << box.text.toStdString();
}

}  // namespace
}  // namespace qm::e2e
