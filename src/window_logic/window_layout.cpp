/*
 * Describes five windows as tables of controls with their places, captions, colours and tab
 * orders, one building function for each window. LayoutOf() builds all five on its first call and
 * then hands out references to the same objects, in which control() finds an entry by name. A
 * rectangle is left, top, width and height, counted from the corner of the named parent, or from
 * the window's client area when no parent is given. Names tie the tables to other code: `parent`
 * repeats another entry's name, and FlatButtonForAltLetter() returns a button's name after reading
 * the underlined letter out of its caption.
 */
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
// The literals join into one text, so each line but the last needs its own "\n". The text has
// seven lines in both builds, which fits the 91 pixels that componentsLabel reserves at 13 a line.
// It starts at 122 in a panel 226 high, so an eighth line would end at 122 + 104 = 226, right on
// the panel's lower edge.
constexpr std::string_view kComponents =
    "Zusätzliche Komponenten:\n"
    "Win32-API (learn.microsoft.com)\n"
    "pdftohtml (poppler.freedesktop.org)\n"
    "Dank an Gueorgui Ovtcharov, Rainer Dorsch, Poppler-Entwickler\n"
    "für das vorzügliche Tool.\n"
    "Dank an Glyph & Cog für die PDF-Bibliothek Xpdf\n"
    "(www.xpdfreader.com)";
#else
// Both branches define the same two names, so InfoLayout() needs no platform switch of its own; a
// change to one branch's names has to be made in the other too.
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
    // The docked parts fill the client area exactly, so a size changed in one has to be made up in
    // another: across, work area 654 + right strip 8 = 662; down, banner 75 + work area 366 +
    // status bar 19 = 460. Within the work area, list 182 + divider 8 + settings 176 = 366. Each
    // parent stands above its children in the table, and a nested control's place adds up through
    // its parents: entryList, at 13 in listPanel, lies at 75 + 0 + 0 + 13 = 88 in the window.
    WindowLayout window{.name = "mainWindow", .title = "Quillmere", .clientWidth = 662, .clientHeight = 460};
    window.controls = {
        // Banner band, status bar, right strip, work area: docked in this order.
        {.name = "bannerPanel", .kind = Panel, .rect = {0, 0, 662, 75}, .colour = kDarkBlue},
        {.name = "bannerPicture", .kind = Picture, .parent = "bannerPanel", .rect = {0, 0, 662, 75},
         .picture = "banner.png"},
        {.name = "overlayPicture", .kind = TransparentPicture, .parent = "bannerPanel", .rect = {232, 30, 185, 27},
         .picture = "overlay.png"},
        {.name = "statusLine", .kind = StatusBar, .rect = {0, 441, 662, 19}, .colour = kLightGreyBlue},
        {.name = "rightStrip", .kind = Panel, .rect = {654, 75, 8, 366}, .colour = kDarkBlue},
        {.name = "workArea", .kind = Panel, .rect = {0, 75, 654, 366}},

        {.name = "listArea", .kind = Panel, .parent = "workArea", .rect = {0, 0, 654, 182}},
        {.name = "listPanel", .kind = Panel, .parent = "listArea", .rect = {0, 0, 654, 182}},
        {.name = "listCaption", .kind = CaptionLabel, .parent = "listPanel", .rect = {0, 0, 654, 13},
         .caption = "   Dateien/Ordner", .bold = true, .colour = kLightGreyBlue},
        {.name = "entryList", .kind = ListBox, .parent = "listPanel", .rect = {0, 13, 557, 169}, .tabOrder = 20},
        {.name = "listButtons", .kind = Panel, .parent = "listPanel", .rect = {557, 13, 97, 169},
         .colour = kLightGreyBlue},
        {.name = "addEntryButton", .kind = FlatButton, .parent = "listButtons", .rect = {0, 1, 94, 33},
         .caption = "&Hinzufügen"},
        {.name = "deleteEntryButton", .kind = FlatButton, .parent = "listButtons", .rect = {0, 33, 94, 33},
         .caption = "&Löschen"},
        {.name = "clearEntriesButton", .kind = FlatButton, .parent = "listButtons", .rect = {1, 65, 94, 33},
         .caption = "&Alle löschen"},
        {.name = "cancelButton", .kind = FlatButton, .parent = "listButtons", .rect = {2, 102, 94, 33},
         .caption = "A&bbrechen"},
        {.name = "convertButton", .kind = FlatButton, .parent = "listButtons", .rect = {1, 135, 94, 33},
         .caption = "&Konvertieren", .textColour = kRed},
        {.name = "listDivider", .kind = Panel, .parent = "workArea", .rect = {0, 182, 654, 8}, .colour = kDarkBlue},

        {.name = "settingsPanel", .kind = Panel, .parent = "workArea", .rect = {0, 190, 654, 176},
         .colour = kLightGreyBlue},
        // As wide as the log panel: both overhang the work area by 3 pixels.
        {.name = "progress", .kind = GradientBar, .parent = "settingsPanel", .rect = {0, 0, 657, 15}},
        {.name = "pagesLabel", .kind = Label, .parent = "settingsPanel", .rect = {13, 30, 30, 26},
         .caption = "Seiten\nvon"},
        {.name = "edtStart", .kind = Edit, .parent = "settingsPanel", .rect = {53, 32, 33, 21}, .tabOrder = 0},
        {.name = "toPageLabel", .kind = Label, .parent = "settingsPanel", .rect = {94, 35, 13, 13},
         .caption = "bis"},
        {.name = "edtEnd", .kind = Edit, .parent = "settingsPanel", .rect = {116, 32, 32, 21}, .tabOrder = 1},
        {.name = "chkComplex", .kind = CheckBox, .parent = "settingsPanel", .rect = {13, 68, 145, 17},
         .caption = "komplexe Dokumente", .tabOrder = 2},
        {.name = "chkFrames", .kind = CheckBox, .parent = "settingsPanel", .rect = {13, 92, 145, 17},
         .caption = "keine Frames", .tabOrder = 3},
        {.name = "chkImages", .kind = CheckBox, .parent = "settingsPanel", .rect = {13, 116, 92, 17},
         .caption = "keine Bilder", .tabOrder = 4},
        {.name = "chkHidden", .kind = CheckBox, .parent = "settingsPanel", .rect = {13, 140, 156, 17},
         .caption = "versteckten Text ausgeben", .tabOrder = 5},
        {.name = "chkSubDirs", .kind = CheckBox, .parent = "settingsPanel", .rect = {189, 42, 140, 17},
         .caption = "mit Unterverzeichnissen", .tabOrder = 14},
        {.name = "chkPdfLinks", .kind = CheckBox, .parent = "settingsPanel", .rect = {189, 68, 164, 17},
         .caption = ".pdf Links durch .html ersetzen", .tabOrder = 6},
        {.name = "chkMerge", .kind = CheckBox, .parent = "settingsPanel", .rect = {189, 92, 156, 17},
         .caption = "Absätze nicht verbinden", .tabOrder = 7},
        {.name = "chkZoom", .kind = CheckBox, .parent = "settingsPanel", .rect = {189, 116, 84, 17},
         .caption = "Zoom-Faktor", .tabOrder = 8},
        {.name = "edtZoom", .kind = Edit, .parent = "settingsPanel", .rect = {291, 112, 32, 21}, .tabOrder = 9},
        {.name = "chkXML", .kind = CheckBox, .parent = "settingsPanel", .rect = {189, 140, 156, 17},
         .caption = "XML statt HTML erzeugen", .tabOrder = 12},
        {.name = "chkSelected", .kind = CheckBox, .parent = "settingsPanel", .rect = {367, 44, 140, 17},
         .caption = "nur markiertes Dokument", .tabOrder = 19},
        {.name = "chkEnc", .kind = CheckBox, .parent = "settingsPanel", .rect = {368, 71, 89, 15},
         .caption = "Text-Encoding", .tabOrder = 10},
        {.name = "edtEnc", .kind = Edit, .parent = "settingsPanel", .rect = {464, 69, 167, 21}, .tabOrder = 11},
        {.name = "chkGSDevice", .kind = CheckBox, .parent = "settingsPanel", .rect = {368, 94, 89, 15},
         .caption = "GS-Device", .tabOrder = 17},
        {.name = "edtGSDevice", .kind = Edit, .parent = "settingsPanel", .rect = {464, 92, 168, 21},
         .tabOrder = 18},
        {.name = "chkOutPath", .kind = CheckBox, .parent = "settingsPanel", .rect = {368, 116, 89, 17},
         .caption = "Ausgabe in", .tabOrder = 16},
        {.name = "edtOutDir", .kind = FolderEdit, .parent = "settingsPanel", .rect = {464, 115, 169, 21},
         .tabOrder = 13},
        {.name = "chkNewFolder", .kind = CheckBox, .parent = "settingsPanel", .rect = {368, 140, 177, 17},
         .caption = "Neuer Ordner für jede Datei", .tabOrder = 15},
        {.name = "optionsButton", .kind = FlatButton, .parent = "settingsPanel",
         .rect = {496, 17, 78, 27}, .caption = "&Optionen"},
        {.name = "showLogButton", .kind = FlatButton, .parent = "settingsPanel", .rect = {574, 17, 78, 27},
         .caption = "Log zeigen"},
        {.name = "helpButton", .kind = FlatButton, .parent = "settingsPanel", .rect = {606, 145, 46, 27},
         .caption = "&Hilfe"},

        // Not docked: the settings panel's top 16 pixels, with the progress bar, stay in view above it,
        // and the work area cuts off its right and bottom edges.
        {.name = "logPanel", .kind = Panel, .parent = "workArea", .rect = {0, 206, 657, 177},
         .colour = kLightGreyBlue},
        {.name = "logMemo", .kind = Memo, .parent = "logPanel", .rect = {0, 0, 549, 153}, .tabOrder = 21},
        {.name = "hideLogButton", .kind = FlatButton, .parent = "logPanel", .rect = {559, 2, 83, 27},
         .caption = "Log verbergen"},
        // Shown after a press that converted a file.
        {.name = "openOutputButton", .kind = FlatButton, .parent = "logPanel", .rect = {551, 33, 101, 27},
         .caption = "Ausgabe öffnen"},
    };
    // The tab orders above run from 0 to 21 without gap or repeat, but not in table order:
    // entryList stands near the top and has 20. The flat buttons carry none. Their underlined
    // letters H, L, A, B, K and O have to stay distinct, because FlatButtonForAltLetter() answers
    // none when two buttons share one: a second "&L" would silence "&Löschen" as well. Only
    // helpButton may repeat the H, as it is skipped there.
    return window;
}

// No control here has a parent, so the rectangles count from the client area itself. The buttons
// form a grid: searchButton and folderButton share the column at 222, while okButton, cancelButton
// and folderButton share the row at 79. They are push buttons, which FlatButtonForAltLetter()
// passes over, so their underlined letters are not answered through it.
WindowLayout SelectFilesLayout() {
    WindowLayout window{.name = "addEntryDialog", .title = "Ordner und Dateien",
                        .clientWidth = 308, .clientHeight = 119};
    window.controls = {
        {.name = "promptLabel", .kind = Label, .rect = {19, 15, 216, 13},
         .caption = "Geben Sie einen Dateinamen oder Ordner an:"},
        {.name = "edtFilename", .kind = Edit, .rect = {22, 38, 177, 21}, .tabOrder = 0},
        {.name = "okButton", .kind = PushButton, .rect = {24, 79, 75, 25}, .caption = "&OK", .tabOrder = 1},
        {.name = "cancelButton", .kind = PushButton, .rect = {128, 79, 75, 25}, .caption = "&Abbrechen",
         .tabOrder = 2},
        {.name = "searchButton", .kind = PushButton, .rect = {222, 37, 65, 25}, .caption = "&Suchen",
         .tabOrder = 3},
        {.name = "folderButton", .kind = PushButton, .rect = {222, 79, 65, 25}, .caption = "O&rdner…",
         .tabOrder = 4},
    };
    return window;
}

// The fields count from the group box at 8, 8, so chkOwnerPWD at 18, 28 lies at 26, 36 in the
// window; okButton has no parent and counts from the window. The box leaves the same margin on
// both sides: 8 + 329 + 8 = 345. Tab orders follow the table from 0 to 9, each check box directly
// before its field, so a row put in between means renumbering those after it. The range of edtJobs
// is not part of the table; it stands in kJobsMinimum and kJobsMaximum.
WindowLayout OptionsLayout() {
    WindowLayout window{.name = "optionsDialog", .title = "Optionen", .clientWidth = 345, .clientHeight = 230};
    window.controls = {
        {.name = "optionsGroup", .kind = GroupBox, .rect = {8, 8, 329, 171}, .caption = "Weitere Optionen"},
        {.name = "chkOwnerPWD", .kind = CheckBox, .parent = "optionsGroup", .rect = {18, 28, 116, 17},
         .caption = "Besitzer-Kennwort", .tabOrder = 0},
        {.name = "edtOwner", .kind = PasswordEdit, .parent = "optionsGroup", .rect = {145, 26, 149, 21},
         .tabOrder = 1},
        {.name = "chkUser", .kind = CheckBox, .parent = "optionsGroup", .rect = {18, 54, 119, 17},
         .caption = "Anwender-Kennwort", .tabOrder = 2},
        {.name = "edtUser", .kind = PasswordEdit, .parent = "optionsGroup", .rect = {145, 53, 149, 21},
         .tabOrder = 3},
        {.name = "chkGS", .kind = CheckBox, .parent = "optionsGroup", .rect = {18, 80, 116, 17},
         .caption = "Ghostscript-Pfad", .tabOrder = 4},
        {.name = "edtGS", .kind = FileEdit, .parent = "optionsGroup", .rect = {145, 79, 151, 21}, .tabOrder = 5},
        {.name = "chkPDFto", .kind = CheckBox, .parent = "optionsGroup", .rect = {18, 106, 119, 17},
         .caption = "PDFtoHTML-Pfad", .tabOrder = 6},
        {.name = "edtPDFto", .kind = FileEdit, .parent = "optionsGroup", .rect = {145, 104, 151, 21},
         .tabOrder = 7},
        {.name = "lblJobs", .kind = Label, .parent = "optionsGroup", .rect = {18, 134, 143, 13},
         .caption = "Gleichzeitige Konvertierungen"},
        {.name = "edtJobs", .kind = SpinBox, .parent = "optionsGroup", .rect = {166, 131, 50, 21},
         .tabOrder = 8},
        {.name = "okButton", .kind = PushButton, .rect = {24, 194, 75, 25}, .caption = "OK", .tabOrder = 9},
    };
    return window;
}

// The labels count from creditsPanel, the other controls from the window. Centring keeps a label's
// middle in place whatever its text's width: writtenWithLabel stays centred on 117 + 121 / 2 =
// 177.5 with either build's kWrittenWith. badgePicture lies within uprightPicture, 5 pixels in
// from its left and right edges, so moving one means moving the other.
WindowLayout InfoLayout() {
    WindowLayout window{.name = "infoDialog", .title = "Info",
                        .clientWidth = 416, .clientHeight = 290, .colour = kDarkBlue};
    window.controls = {
        {.name = "uprightPicture", .kind = Picture, .rect = {10, 10, 51, 221}, .picture = "info-upright.png"},
        {.name = "badgePicture", .kind = Picture, .rect = {15, 15, 41, 16}, .picture = "info-badge.png"},
        {.name = "creditsPanel", .kind = CreditsPanel, .rect = {67, 15, 343, 226}, .colour = kLightGreyBlue,
         .picture = "credits.png"},
        // Each label takes the size of its text; the first three stand centred on their rectangles.
        {.name = "nameLabel", .kind = ShadowLabel, .parent = "creditsPanel", .rect = {125, 10, 97, 13},
         .caption = "Quillmere 0.1", .alignment = Centre},
        {.name = "addressLabel", .kind = ShadowLabel, .parent = "creditsPanel", .rect = {136, 77, 75, 13},
         .caption = "www.kestrova.example", .alignment = Centre},
        {.name = "writtenWithLabel", .kind = ShadowLabel, .parent = "creditsPanel", .rect = {117, 98, 121, 13},
         .caption = kWrittenWith, .alignment = Centre},
        {.name = "componentsLabel", .kind = ShadowLabel, .parent = "creditsPanel", .rect = {5, 122, 298, 91},
         .caption = kComponents},
        {.name = "okButton", .kind = PushButton, .rect = {170, 246, 75, 25}, .caption = "OK", .tabOrder = 0},
    };
    return window;
}

// Both controls sit centred by their margins: 16 + 350 + 16 = 382 for the bar and 8 + 366 + 8 =
// 382 for the label. There is no button and no tab order, since the user has nothing to press
// here; WaitDialogLogic::Tick() tells when the window hides.
WindowLayout TerminateLayout() {
    WindowLayout window{.name = "waitWindow", .title = "Bitte warten...",
                        .clientWidth = 382, .clientHeight = 85, .colour = kLightGreyBlue};
    window.controls = {
        {.name = "waitProgress", .kind = GradientBar, .rect = {16, 16, 350, 17}},
        {.name = "waitLabel", .kind = CaptionLabel, .rect = {8, 48, 366, 16},
         .caption = "Beende laufende Prozesse. Das kann einige Zeit dauern....", .bold = true,
         .alignment = Centre},
    };
    return window;
}

// clang-format on

}  // namespace

const WindowLayout& LayoutOf(FormId form) {
    // Function-local statics are built once, on the first call, even if several threads arrive
    // together. That call builds all five layouts, whichever form it asks for. The references
    // returned stay valid until the program's statics are destroyed, so callers may keep them, or
    // names taken from them, without a copy.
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
        // The wait window leaves the switch and takes the return below, which also ends the
        // function for a value without a case. A new FormId therefore needs its own case, or it
        // would get the wait window's layout.
        case FormId::waitWindow:
            break;
    }
    return terminate;
}

// Compares names exactly, case included, and returns the first match, so a name has to be unique
// within its window; across windows it may repeat, as okButton does. The reference points into
// this layout and lives no longer than it.
const ControlLayout& WindowLayout::control(std::string_view controlName) const {
    for (const ControlLayout& c : controls) {
        if (c.name == controlName) return c;
    }
    // A wrong name is a programming error and throws instead of returning an empty entry; asking
    // the options dialog for edtZoom gives "optionsDialog has no control edtZoom".
    throw std::out_of_range(std::string(name) + " has no control " + std::string(controlName));
}

}  // namespace qm
