; The setup program for Windows: installs Quillmere with its tool folders and manual into Program Files,
; adds a Start-menu entry and an uninstaller with its entry in "Apps". The user's settings (registry) and
; passwords (Credential Manager) are never touched: an upgrade keeps them, the uninstaller leaves them.
;   makensis -DVERSION=0.1 -DSOURCE=<folder with quillmere.exe, Quillmere.chm, pdftohtml\, gs\>
;            -DOUTFILE=<setup.exe> quillmere.nsi
; A 64-bit setup, as the program is one (and the test machines run nothing else).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef SOURCE
  !error "SOURCE is not defined"
!endif
!ifndef OUTFILE
  !error "OUTFILE is not defined"
!endif

!define PRODUCT "Quillmere"
!define PUBLISHER "Kestrova"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmere"

!include "MUI2.nsh"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1031 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1031 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "© 2026 ${PUBLISHER}"

!define MUI_ABORTWARNING
!define MUI_ICON "${SOURCE}\quillmere.ico"
!define MUI_UNICON "${SOURCE}\quillmere.ico"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "lizenz.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; The finish page's box starts the program through the shell, not as a child of this administrator's
; setup, so that it runs as the logged-on user (StartAsUser).
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Quillmere starten"
!define MUI_FINISHPAGE_RUN_FUNCTION StartAsUser
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Section "Quillmere" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  ; An older version's tool folders go first, so that no file of theirs outlives the upgrade.
  RMDir /r "$INSTDIR\pdftohtml"
  RMDir /r "$INSTDIR\gs"
  File "${SOURCE}\quillmere.exe"
  File "${SOURCE}\Quillmere.chm"
  File "${SOURCE}\quillmere.ico"
  File /r "${SOURCE}\pdftohtml"
  File /r "${SOURCE}\gs"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetShellVarContext all
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quillmere.exe" "" "$INSTDIR\quillmere.exe" 0 \
    SW_SHOWNORMAL "" "PDF-Dateien in HTML oder XML umwandeln"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillmere.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  ; In KiB, as "Apps" shows it: what this section's files take.
  SectionGetSize ${SecProgram} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; A program that the setup started itself would inherit its administrator's token: drops from the user's
; Explorer would be refused, and after an administrator's password was typed it would read that account's
; settings and passwords. Explorer started from here hands the program over to the running shell of the
; logged-on user, which starts it as that user.
Function StartAsUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\quillmere.exe"'
FunctionEnd

; Removes what the setup installed, and nothing of the user's.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\quillmere.exe"
  Delete "$INSTDIR\Quillmere.chm"
  Delete "$INSTDIR\quillmere.ico"
  RMDir /r "$INSTDIR\pdftohtml"
  RMDir /r "$INSTDIR\gs"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
