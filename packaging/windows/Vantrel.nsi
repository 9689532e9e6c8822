; The Windows installer: Vantrel.exe and vantrel-convert.exe in Program Files, a Start-menu
; entry for the dialog, Vantrel among the programs that open a .mac file, and an uninstaller
; that Windows lists among the installed programs.
; makensis -DVERSION=x.y.z -DSTAGE=<folder of the files> -DICON=<icon> -DOUTFILE=<setup.exe>
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

Name "Vantrel ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES\Vantrel"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Vantrel"
VIAddVersionKey "CompanyName" "ZylTools"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 ZylTools"
VIAddVersionKey "FileDescription" "Vantrel ${VERSION} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel"
; The file type: Explorer offers the ProgID's command under "Open with" and shows its icon.
!define PROGID "ZylTools.Vantrel.MacroFile"
!define CLASSES "Software\Classes"
!define SHCNE_ASSOCCHANGED 0x08000000

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Vantrel"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${STAGE}/Vantrel.exe"
    File "${STAGE}/vantrel-convert.exe"
    File "${STAGE}/README.txt"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Vantrel.lnk" "$INSTDIR\Vantrel.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vantrel"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "ZylTools"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Vantrel.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

    WriteRegStr HKLM "${CLASSES}\${PROGID}" "" "Keyboard Macro"
    WriteRegStr HKLM "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\Vantrel.exe,0"
    WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\Vantrel.exe" "%1"'
    WriteRegNone HKLM "${CLASSES}\.mac\OpenWithProgids" "${PROGID}"
    ; A .mac file that no program owns yet opens with Vantrel and shows its icon; one that
    ; another program owns stays that program's.
    ReadRegStr $0 HKLM "${CLASSES}\.mac" ""
    StrCmp $0 "" 0 +2
        WriteRegStr HKLM "${CLASSES}\.mac" "" "${PROGID}"
    WriteRegStr HKLM "${CLASSES}\Applications\Vantrel.exe" "FriendlyAppName" "Vantrel"
    WriteRegNone HKLM "${CLASSES}\Applications\Vantrel.exe\SupportedTypes" ".mac"
    WriteRegStr HKLM "${CLASSES}\Applications\Vantrel.exe\shell\open\command" "" \
        '"$INSTDIR\Vantrel.exe" "%1"'
    System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

; Removes only what the installer put there; a folder the user has added files to stays.
Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\Vantrel.lnk"
    Delete "$INSTDIR\Vantrel.exe"
    Delete "$INSTDIR\vantrel-convert.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"

    DeleteRegKey HKLM "${CLASSES}\${PROGID}"
    DeleteRegKey HKLM "${CLASSES}\Applications\Vantrel.exe"
    DeleteRegValue HKLM "${CLASSES}\.mac\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${CLASSES}\.mac\OpenWithProgids"
    ReadRegStr $0 HKLM "${CLASSES}\.mac" ""
    StrCmp $0 "${PROGID}" 0 +2
        DeleteRegValue HKLM "${CLASSES}\.mac" ""
    DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${CLASSES}\.mac"
    System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd
