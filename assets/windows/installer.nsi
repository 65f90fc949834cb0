; The Windows installer: the portable folder installed for the current user (no administrator
; rights) under %LOCALAPPDATA%\Programs, with a Start-menu entry and an uninstaller.
;   makensis -DVERSION=2.005 -DSOURCE=dist/windows/Tessel-CX4810 -DOUTFILE=setup.exe installer.nsi
; A 64-bit installer for 64-bit programs (and one that 64-bit Wine runs).
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "Tessel CX4810"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessel-CX4810"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tessel-CX4810"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

; The licence page shows the third-party notices: the components the folder brings and their
; licences. It asks for no agreement, so its button goes on as Next does.
LicenseData "${SOURCE}\THIRD-PARTY-NOTICES.txt"
LicenseText "The programs come with these third-party components, each under its own licence \
(the texts are in the folder licenses)." "$(^NextBtn)"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\Tessel_ModbusTCPs_PROFIBUS.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall.lnk" "$INSTDIR\Uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Norvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The entry in Windows' list of programs shows the configurator's icon and the folder's size.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\Tessel_ModbusTCPs_PROFIBUS.exe",0'
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; The user's files that the uninstaller leaves, each with what it is, one line each; empty when
; none of them is there.
Function un.KeptFiles
  StrCpy $R0 ""
  ${If} ${FileExists} "$INSTDIR\PROJECTS\*.*"
    StrCpy $R0 "$R0$\r$\n  PROJECTS: your configurations"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\Tessel.xml"
    StrCpy $R0 "$R0$\r$\n  Tessel.xml: the configurator's settings"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\Lanflash.xml"
    StrCpy $R0 "$R0$\r$\n  Lanflash.xml: the last Ethernet update's parameters"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\MASTER\*.*"
    StrCpy $R0 "$R0$\r$\n  MASTER: the firmware images you put there"
  ${EndIf}
FunctionEnd

; The user's work stays where it is: the configurations under PROJECTS, the settings Tessel.xml,
; the Ethernet updater's Lanflash.xml and the firmware images in MASTER. The uninstaller says what
; it kept and where, in a box and in "Kept by the uninstaller.txt" beside them.
Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\qt.conf"
  Delete "$INSTDIR\portable"
  Delete "$INSTDIR\Maker.xml"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  RMDir /r "$INSTDIR\licenses"
  RMDir /r "$INSTDIR\plugins"
  RMDir /r "$INSTDIR\translations"
  RMDir /r "$INSTDIR\fonts"
  RMDir /r "$INSTDIR\LANGUAGE"
  RMDir "$INSTDIR\MASTER"
  RMDir "$INSTDIR\PROJECTS"
  Delete "$INSTDIR\Kept by the uninstaller.txt"
  Call un.KeptFiles
  ${If} $R0 != ""
    StrCpy $R1 "${PRODUCT} is uninstalled. These files of yours were kept in $INSTDIR:$\r$\n$R0$\r$\n$\r$\nDelete the folder yourself when you no longer need them."
    FileOpen $R2 "$INSTDIR\Kept by the uninstaller.txt" w
    FileWrite $R2 "$R1$\r$\n"
    FileClose $R2
    DetailPrint "Kept in $INSTDIR:$R0"
    MessageBox MB_OK|MB_ICONINFORMATION "$R1" /SD IDOK
  ${EndIf}
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
