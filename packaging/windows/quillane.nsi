; The Windows installer: both programs into Program Files, a Start menu entry
; for every account, and an entry in the list of installed programs with the
; uninstaller. /S installs and uninstalls silently. The uninstaller removes
; what was installed and nothing else: the settings folder and the saved
; pictures stay.
;
; makensis /DVERSION=1.0.0 /DPROGRAMS=<folder of the two .exe> /DICON=<.ico>
;          /DOUTFILE=<installer .exe> quillane.nsi
; A 64-bit installer for 64-bit programs (and Wine runs it without its 32-bit part).
Target amd64-unicode
!include "x64.nsh"

!ifndef VERSION | PROGRAMS | ICON | OUTFILE
  !error "VERSION, PROGRAMS, ICON and OUTFILE must be defined"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillane"

Name "Quillane"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\Quillane"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Quillane"
VIAddVersionKey "FileDescription" "Quillane installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "the Quillane developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Quillane needs a 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Quillane"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${PROGRAMS}\Quillane.exe"
  File "${PROGRAMS}\quillane-get.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quillane.lnk" "$INSTDIR\Quillane.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quillane"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the Quillane developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quillane.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Quillane.lnk"
  Delete "$INSTDIR\Quillane.exe"
  Delete "$INSTDIR\quillane-get.exe"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: a file the user put there stays, and so does the folder.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
