#include "window_logic/window_layout.h"

#include <stdexcept>
#include <string>

#include "window_logic/colours.h"

namespace qm {
namespace {

using enum ControlKind;
using enum Alignment;

// The info dialog names the toolkit each build's windows are made with.
#ifdef _WIN32
constexpr std::string_view kWrittenWith = "Geschrieben in C++ mit Win32";
constexpr std::string_view kComponents =
    "Zusätzliche Komponenten:\n"
    "Win32-API (learn.microsoft.com)\n"
    "pdftohtml (poppler.freedesktop.org)\n"
    "Dank an Gueorgui Ovtcharov, Rainer Dorsch, Poppler-Entwickler\n"
    "für das vorzügliche Tool.\n"
    "Dank an Glyph & Cog für die PDF-Bibliothek Xpdf\n"
    "(www.xpdfreader.com)";
#else
constexpr std::string_view kWrittenWith = "Geschrieben in C++ mit Qt 6";
constexpr std::string_view kComponents =
    "Zusätzliche Komponenten:\n"
    "Qt (www.qt.io)\n"
    "pdftohtml (poppler.freedesktop.org)\n"
    "Dank an Gueorgui Ovtcharov, Rainer Dorsch, Poppler-Entwickler\n"
    "für das vorzügliche Tool.\n"
    "Dank an Glyph & Cog für die PDF-Bibliothek Xpdf\n"
    "(www.xpdfreader.com)";
#endif

// The tables stand one control to a line, or two where it is long, as tables read best.
// clang-format off

WindowLayout MainWindowLayout() {
    WindowLayout window{.name = "mainWindow", .title = "Quillmere", .clientWidth = 662, .clientHeight = 460};
    window.controls = {
        // Banner band, status bar, right strip, work area: docked in this order.
        {.name = "Panel2", .kind = Panel, .rect = {0, 0, 662, 75}, .colour = kDarkBlue},
        {.name = "Image1", .kind = Picture, .parent = "Panel2", .rect = {0, 0, 662, 75},
         .picture = "banner.png"},
        {.name = "overlayPicture", .kind = TransparentPicture, .parent = "Panel2", .rect = {232, 30, 185, 27},
         .picture = "overlay.png"},
        {.name = "statusLine", .kind = StatusBar, .rect = {0, 441, 662, 19}, .colour = kLightGreyBlue},
        {.name = "Panel6", .kind = Panel, .rect = {654, 75, 8, 366}, .colour = kDarkBlue},
        {.name = "Panel1", .kind = Panel, .rect = {0, 75, 654, 366}},

        {.name = "Panel7", .kind = Panel, .parent = "Panel1", .rect = {0, 0, 654, 182}},
        {.name = "Panel3", .kind = Panel, .parent = "Panel7", .rect = {0, 0, 654, 182}},
        {.name = "Label1", .kind = CaptionLabel, .parent = "Panel3", .rect = {0, 0, 654, 13},
         .caption = "   Dateien/Ordner", .bold = true, .colour = kLightGreyBlue},
        {.name = "ListBox1", .kind = ListBox, .parent = "Panel3", .rect = {0, 13, 557, 169}, .tabOrder = 20},
        {.name = "Panel4", .kind = Panel, .parent = "Panel3", .rect = {557, 13, 97, 169},
         .colour = kLightGreyBlue},
        {.name = "addEntryButton", .kind = FlatButton, .parent = "Panel4", .rect = {0, 1, 94, 33},
         .caption = "&Hinzufügen"},
        {.name = "deleteEntryButton", .kind = FlatButton, .parent = "Panel4", .rect = {0, 33, 94, 33},
         .caption = "&Löschen"},
        {.name = "clearEntriesButton", .kind = FlatButton, .parent = "Panel4", .rect = {1, 65, 94, 33},
         .caption = "&Alle löschen"},
        {.name = "cancelButton", .kind = FlatButton, .parent = "Panel4", .rect = {2, 102, 94, 33},
         .caption = "A&bbrechen"},
        {.name = "convertButton", .kind = FlatButton, .parent = "Panel4", .rect = {1, 135, 94, 33},
         .caption = "&Konvertieren", .textColour = kRed},
        {.name = "Panel8", .kind = Panel, .parent = "Panel1", .rect = {0, 182, 654, 8}, .colour = kDarkBlue},

        {.name = "pnlSettings", .kind = Panel, .parent = "Panel1", .rect = {0, 190, 654, 176},
         .colour = kLightGreyBlue},
        // As wide as the log panel: both overhang the work area by 3 pixels.
        {.name = "progress", .kind = GradientBar, .parent = "pnlSettings", .rect = {0, 0, 657, 15}},
        {.name = "Label3", .kind = Label, .parent = "pnlSettings", .rect = {13, 30, 30, 26},
         .caption = "Seiten\nvon"},
        {.name = "edtStart", .kind = Edit, .parent = "pnlSettings", .rect = {53, 32, 33, 21}, .tabOrder = 0},
        {.name = "Label4", .kind = Label, .parent = "pnlSettings", .rect = {94, 35, 13, 13},
         .caption = "bis"},
        {.name = "edtEnd", .kind = Edit, .parent = "pnlSettings", .rect = {116, 32, 32, 21}, .tabOrder = 1},
        {.name = "chkComplex", .kind = CheckBox, .parent = "pnlSettings", .rect = {13, 68, 145, 17},
         .caption = "komplexe Dokumente", .tabOrder = 2},
        {.name = "chkFrames", .kind = CheckBox, .parent = "pnlSettings", .rect = {13, 92, 145, 17},
         .caption = "keine Frames", .tabOrder = 3},
        {.name = "chkImages", .kind = CheckBox, .parent = "pnlSettings", .rect = {13, 116, 92, 17},
         .caption = "keine Bilder", .tabOrder = 4},
        {.name = "chkHidden", .kind = CheckBox, .parent = "pnlSettings", .rect = {13, 140, 156, 17},
         .caption = "versteckten Text ausgeben", .tabOrder = 5},
        {.name = "chkSubDirs", .kind = CheckBox, .parent = "pnlSettings", .rect = {189, 42, 140, 17},
         .caption = "mit Unterverzeichnissen", .tabOrder = 14},
        {.name = "chkPdfLinks", .kind = CheckBox, .parent = "pnlSettings", .rect = {189, 68, 164, 17},
         .caption = ".pdf Links durch .html ersetzen", .tabOrder = 6},
        {.name = "chkMerge", .kind = CheckBox, .parent = "pnlSettings", .rect = {189, 92, 156, 17},
         .caption = "Absätze nicht verbinden", .tabOrder = 7},
        {.name = "chkZoom", .kind = CheckBox, .parent = "pnlSettings", .rect = {189, 116, 84, 17},
         .caption = "Zoom-Faktor", .tabOrder = 8},
        {.name = "edtZoom", .kind = Edit, .parent = "pnlSettings", .rect = {291, 112, 32, 21}, .tabOrder = 9},
        {.name = "chkXML", .kind = CheckBox, .parent = "pnlSettings", .rect = {189, 140, 156, 17},
         .caption = "XML statt HTML erzeugen", .tabOrder = 12},
        {.name = "chkSelected", .kind = CheckBox, .parent = "pnlSettings", .rect = {367, 44, 140, 17},
         .caption = "nur markiertes Dokument", .tabOrder = 19},
        {.name = "chkEnc", .kind = CheckBox, .parent = "pnlSettings", .rect = {368, 71, 89, 15},
         .caption = "Text-Encoding", .tabOrder = 10},
        {.name = "edtEnc", .kind = Edit, .parent = "pnlSettings", .rect = {464, 69, 167, 21}, .tabOrder = 11},
        {.name = "chkGSDevice", .kind = CheckBox, .parent = "pnlSettings", .rect = {368, 94, 89, 15},
         .caption = "GS-Device", .tabOrder = 17},
        {.name = "edtGSDevice", .kind = Edit, .parent = "pnlSettings", .rect = {464, 92, 168, 21},
         .tabOrder = 18},
        {.name = "chkOutPath", .kind = CheckBox, .parent = "pnlSettings", .rect = {368, 116, 89, 17},
         .caption = "Ausgabe in", .tabOrder = 16},
        {.name = "edtOutDir", .kind = FolderEdit, .parent = "pnlSettings", .rect = {464, 115, 169, 21},
         .tabOrder = 13},
        {.name = "chkNewFolder", .kind = CheckBox, .parent = "pnlSettings", .rect = {368, 140, 177, 17},
         .caption = "Neuer Ordner für jede Datei", .tabOrder = 15},
        {.name = "optionsButton", .kind = FlatButton, .parent = "pnlSettings",
         .rect = {496, 17, 78, 27}, .caption = "&Optionen"},
        {.name = "btnShowLog", .kind = FlatButton, .parent = "pnlSettings", .rect = {574, 17, 78, 27},
         .caption = "Log zeigen"},
        {.name = "btnHelp", .kind = FlatButton, .parent = "pnlSettings", .rect = {606, 145, 46, 27},
         .caption = "&Hilfe"},

        // Not docked: the settings panel's top 16 pixels, with the progress bar, stay in view above it,
        // and the work area cuts off its right and bottom edges.
        {.name = "pnlLog", .kind = Panel, .parent = "Panel1", .rect = {0, 206, 657, 177},
         .colour = kLightGreyBlue},
        {.name = "Memo1", .kind = Memo, .parent = "pnlLog", .rect = {0, 0, 549, 153}, .tabOrder = 21},
        {.name = "btnHideLog", .kind = FlatButton, .parent = "pnlLog", .rect = {559, 2, 83, 27},
         .caption = "Log verbergen"},
        // Shown after a press that converted a file.
        {.name = "openOutputButton", .kind = FlatButton, .parent = "pnlLog", .rect = {551, 33, 101, 27},
         .caption = "Ausgabe öffnen"},
    };
    return window;
}

WindowLayout SelectFilesLayout() {
    WindowLayout window{.name = "addEntryDialog", .title = "Ordner und Dateien",
                        .clientWidth = 308, .clientHeight = 119};
    window.controls = {
        {.name = "Label1", .kind = Label, .rect = {19, 15, 216, 13},
         .caption = "Geben Sie einen Dateinamen oder Ordner an:"},
        {.name = "edtFilename", .kind = Edit, .rect = {22, 38, 177, 21}, .tabOrder = 0},
        {.name = "btnOK", .kind = PushButton, .rect = {24, 79, 75, 25}, .caption = "&OK", .tabOrder = 1},
        {.name = "btnCancel", .kind = PushButton, .rect = {128, 79, 75, 25}, .caption = "&Abbrechen",
         .tabOrder = 2},
        {.name = "Button1", .kind = PushButton, .rect = {222, 37, 65, 25}, .caption = "&Suchen",
         .tabOrder = 3},
        {.name = "folderButton", .kind = PushButton, .rect = {222, 79, 65, 25}, .caption = "O&rdner…",
         .tabOrder = 4},
    };
    return window;
}

WindowLayout OptionsLayout() {
    WindowLayout window{.name = "optionsDialog", .title = "Optionen", .clientWidth = 345, .clientHeight = 230};
    window.controls = {
        {.name = "GroupBox1", .kind = GroupBox, .rect = {8, 8, 329, 171}, .caption = "Weitere Optionen"},
        {.name = "chkOwnerPWD", .kind = CheckBox, .parent = "GroupBox1", .rect = {18, 28, 116, 17},
         .caption = "Besitzer-Kennwort", .tabOrder = 0},
        {.name = "edtOwner", .kind = PasswordEdit, .parent = "GroupBox1", .rect = {145, 26, 149, 21},
         .tabOrder = 1},
        {.name = "chkUser", .kind = CheckBox, .parent = "GroupBox1", .rect = {18, 54, 119, 17},
         .caption = "Anwender-Kennwort", .tabOrder = 2},
        {.name = "edtUser", .kind = PasswordEdit, .parent = "GroupBox1", .rect = {145, 53, 149, 21},
         .tabOrder = 3},
        {.name = "chkGS", .kind = CheckBox, .parent = "GroupBox1", .rect = {18, 80, 116, 17},
         .caption = "Ghostscript-Pfad", .tabOrder = 4},
        {.name = "edtGS", .kind = FileEdit, .parent = "GroupBox1", .rect = {145, 79, 151, 21}, .tabOrder = 5},
        {.name = "chkPDFto", .kind = CheckBox, .parent = "GroupBox1", .rect = {18, 106, 119, 17},
         .caption = "PDFtoHTML-Pfad", .tabOrder = 6},
        {.name = "edtPDFto", .kind = FileEdit, .parent = "GroupBox1", .rect = {145, 104, 151, 21},
         .tabOrder = 7},
        {.name = "lblJobs", .kind = Label, .parent = "GroupBox1", .rect = {18, 134, 143, 13},
         .caption = "Gleichzeitige Konvertierungen"},
        {.name = "edtJobs", .kind = SpinBox, .parent = "GroupBox1", .rect = {166, 131, 50, 21},
         .tabOrder = 8},
        {.name = "btnOK", .kind = PushButton, .rect = {24, 194, 75, 25}, .caption = "OK", .tabOrder = 9},
    };
    return window;
}

WindowLayout InfoLayout() {
    WindowLayout window{.name = "infoDialog", .title = "Info",
                        .clientWidth = 416, .clientHeight = 290, .colour = kDarkBlue};
    window.controls = {
        {.name = "Image1", .kind = Picture, .rect = {10, 10, 51, 221}, .picture = "info-upright.png"},
        {.name = "Image2", .kind = Picture, .rect = {15, 15, 41, 16}, .picture = "info-badge.png"},
        {.name = "SecretPanel1", .kind = CreditsPanel, .rect = {67, 15, 343, 226}, .colour = kLightGreyBlue,
         .picture = "credits.png"},
        // Each label takes the size of its text; the first three stand centred on their rectangles.
        {.name = "RxLabel1", .kind = ShadowLabel, .parent = "SecretPanel1", .rect = {125, 10, 97, 13},
         .caption = "Quillmere 0.1", .alignment = Centre},
        {.name = "RxLabel6", .kind = ShadowLabel, .parent = "SecretPanel1", .rect = {136, 77, 75, 13},
         .caption = "www.kestrova.example", .alignment = Centre},
        {.name = "RxLabel4", .kind = ShadowLabel, .parent = "SecretPanel1", .rect = {117, 98, 121, 13},
         .caption = kWrittenWith, .alignment = Centre},
        {.name = "RxLabel5", .kind = ShadowLabel, .parent = "SecretPanel1", .rect = {5, 122, 298, 91},
         .caption = kComponents},
        {.name = "btnOK", .kind = PushButton, .rect = {170, 246, 75, 25}, .caption = "OK", .tabOrder = 0},
    };
    return window;
}

WindowLayout TerminateLayout() {
    WindowLayout window{.name = "waitWindow", .title = "Bitte warten...",
                        .clientWidth = 382, .clientHeight = 85, .colour = kLightGreyBlue};
    window.controls = {
        {.name = "waitProgress", .kind = GradientBar, .rect = {16, 16, 350, 17}},
        {.name = "Label1", .kind = CaptionLabel, .rect = {8, 48, 366, 16},
         .caption = "Beende laufende Prozesse. Das kann einige Zeit dauern....", .bold = true,
         .alignment = Centre},
    };
    return window;
}

// clang-format on

}  // namespace

const WindowLayout& LayoutOf(FormId form) {
    static const WindowLayout main = MainWindowLayout();
    static const WindowLayout selectFiles = SelectFilesLayout();
    static const WindowLayout options = OptionsLayout();
    static const WindowLayout info = InfoLayout();
    static const WindowLayout terminate = TerminateLayout();
    switch (form) {
        case FormId::mainWindow:
            return main;
        case FormId::addEntryDialog:
            return selectFiles;
        case FormId::optionsDialog:
            return options;
        case FormId::infoDialog:
            return info;
        case FormId::waitWindow:
            break;
    }
    return terminate;
}

const ControlLayout& WindowLayout::control(std::string_view controlName) const {
    for (const ControlLayout& c : controls) {
        if (c.name == controlName) return c;
    }
    throw std::out_of_range(std::string(name) + " has no control " + std::string(controlName));
}

}  // namespace qm
