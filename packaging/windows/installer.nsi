; The Windows installer of Tolvera: tolvera.exe and tolvera-cli.exe under
; Program Files, a Start menu entry that starts the program in the data
; folder (C:\Tolvera\ unless the user picks another), an uninstaller that
; leaves the data alone. Made by scripts/package-windows, which defines
; VERSION, PROGRAMS (the folder with the two programs) and OUTFILE.
; Silent: Tolvera-<version>-setup.exe /S [/DATA=folder] [/D=program folder]
; A 64-bit installer for 64-bit programs (and Wine without its 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma
!include MUI2.nsh
!include FileFunc.nsh
!include x64.nsh

Name "Tolvera ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tolvera"
InstallDirRegKey HKLM "Software\Tolvera" "InstallDir"
RequestExecutionLevel admin
BrandingText "Tolvera ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolvera"
Var DataDir

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
; The second folder page: where the data are kept.
!define MUI_PAGE_HEADER_TEXT "Folder za podatke"
!define MUI_PAGE_HEADER_SUBTEXT "Gdje Tolvera drži knjige, matične podatke i elektronske knjige."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Tolvera radi u ovom folderu: u njemu su datoteke podataka, Tolvera1.INI i elektronske knjige. Deinstalacija ga ne briše."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Folder za podatke"
!define MUI_DIRECTORYPAGE_VARIABLE $DataDir
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Bosnian"

Function .onInit
  SetRegView 64
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Tolvera traži 64-bitni Windows."
    Abort
  ${EndIf}
  ; The folder of an earlier installation, else the program's own default.
  ReadRegStr $DataDir HKLM "Software\Tolvera" "DataDir"
  ${If} $DataDir == ""
    StrCpy $DataDir "C:\Tolvera\"
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/DATA=" $R1
  ${IfNot} ${Errors}
    StrCpy $DataDir $R1
  ${EndIf}
FunctionEnd

Section "Tolvera"
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "${PROGRAMS}\tolvera.exe"
  File "${PROGRAMS}\tolvera-cli.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$DataDir"
  ; The shortcut starts the program in the data folder (its working folder).
  SetShellVarContext all
  SetOutPath "$DataDir"
  CreateShortcut "$SMPROGRAMS\Tolvera.lnk" "$INSTDIR\tolvera.exe" "" "$INSTDIR\tolvera.exe" 0 SW_SHOWNORMAL "" "Tolvera ${VERSION}"

  WriteRegStr HKLM "Software\Tolvera" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "Software\Tolvera" "DataDir" "$DataDir"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tolvera"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tolvera.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; The programs, the shortcut and the uninstall entry go; the data folder,
; everything in it and its name (for a later installation) stay.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Tolvera.lnk"
  Delete "$INSTDIR\tolvera.exe"
  Delete "$INSTDIR\tolvera-cli.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegValue HKLM "Software\Tolvera" "InstallDir"
SectionEnd
