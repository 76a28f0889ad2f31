; The Windows installer of the Brevolt UP73914 suite, made by scripts/windows:
;   makensis -DVERSION=1.1 -DVERSION4=1.1.0.0 -DFILES=files.nsh -DOUTFILE=setup.exe brevolt-up73914.nsi
; FILES defines the macros that install and remove exactly the files scripts/windows lays out
; for it (the four programs, the DLLs and plugin folders of the windowed ones, manual\,
; README-Windows.txt) and the Start-menu entries of the manual pages.
;
; Everything goes into Program Files, which users may not write. The tool is started from its
; Start-menu entry with --user-program-folder, and so keeps its projects in the user's
; Documents\Brevolt UP73914; the uninstaller never touches those folders.

Unicode true
; The default x86 stub would put a 32-bit installer in the 32-bit Program Files and registry view.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include "${FILES}"

!define PRODUCT "Brevolt UP73914"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\BrevoltUP73914"
!define MENU "$SMPROGRAMS\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; Installed again, it goes where it was.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "Brevolt"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup: configuration tool and serial updater for the KX73914"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 Brevolt"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; No "start the tool" box: started by the installer, the tool would run as the administrator who
; confirmed the installation, and make its folder in that account's Documents.
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README-Windows.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Install"
  ; The Start-menu entries are for every user of the machine, as the programs are.
  SetShellVarContext all
  !insertmacro install_files
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "${MENU}"
  CreateShortcut "${MENU}\${PRODUCT}.lnk" "$INSTDIR\BrevoltC2Ser.exe" "--user-program-folder" \
    "$INSTDIR\BrevoltC2Ser.exe" 0 SW_SHOWNORMAL "" "KX73914 configuration tool: projects, PDO tables, Update Device"
  CreateShortcut "${MENU}\Read me.lnk" "$INSTDIR\README-Windows.txt"
  !insertmacro make_manual_links "${MENU}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Brevolt"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "http://www.brevolt.example"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\BrevoltC2Ser.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "${MENU}\${PRODUCT}.lnk"
  Delete "${MENU}\Read me.lnk"
  !insertmacro remove_manual_links "${MENU}"
  RMDir "${MENU}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; Only what was installed: a folder the user chose may hold other files. The users' own
  ; program folders (their projects) are not here and stay. The folder goes last, so that its
  ; going tells that the uninstaller is done (it runs as a copy of itself, which returns at once).
  !insertmacro remove_files
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
