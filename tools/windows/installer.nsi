; SPDX-License-Identifier: GPL-3.0-or-later
; The ZOLVYR installer, in Russian. makensis -DVERSION=... -DSTAGE=<folder holding zolvyr.exe,
; help.txt, LICENSE.txt> -DOUTFILE=<setup.exe> installer.nsi
;
; An administrator installs for everyone into Program Files; anyone else for themselves into
; their own programs folder, without a question for rights. /AllUsers or /CurrentUser choose.
; A 64-bit installer for a 64-bit program; Wine without its 32-bit half runs it too.
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP ZOLVYR
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
; Among the programs that open .sma files (Open With), never their default: the admin's editor
; keeps that.
!define APPLICATION_KEY "Software\Classes\Applications\zolvyr.exe"
!define PROGID_KEY "Software\Classes\ZOLVYR.sma"
!define OPEN_WITH_KEY "Software\Classes\.sma\OpenWithProgids"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP}"
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${APP} ${VERSION}"

!define MUI_ICON "${STAGE}\zolvyr.ico"
!define MUI_UNICON "${STAGE}\zolvyr.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\zolvyr.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\help.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} ProductName "${APP}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} FileDescription "Установка ${APP}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} FileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} LegalCopyright "GPL-3.0-or-later"

Function .onInit
    !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section
    SetOutPath "$INSTDIR"
    File "${STAGE}\zolvyr.exe"
    File "${STAGE}\help.txt"
    File "${STAGE}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\zolvyr.exe"

    ; SHCTX is the machine's or the user's part of the registry, as the install mode chose.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayName "${APP}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\zolvyr.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" Publisher "${APP}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" UninstallString \
        '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" QuietUninstallString \
        '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoModify 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoRepair 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" EstimatedSize ${SIZE_KB}

    WriteRegStr SHCTX "${APPLICATION_KEY}" FriendlyAppName "${APP}"
    WriteRegStr SHCTX "${APPLICATION_KEY}\SupportedTypes" ".sma" ""
    WriteRegStr SHCTX "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\zolvyr.exe" "%1"'
    WriteRegStr SHCTX "${PROGID_KEY}" "" "AMX Mod X plugin"
    WriteRegStr SHCTX "${PROGID_KEY}\DefaultIcon" "" "$INSTDIR\zolvyr.exe,0"
    WriteRegStr SHCTX "${PROGID_KEY}\shell\open\command" "" '"$INSTDIR\zolvyr.exe" "%1"'
    WriteRegStr SHCTX "${OPEN_WITH_KEY}" "ZOLVYR.sma" ""
SectionEnd

Section Uninstall
    Delete "$SMPROGRAMS\${APP}.lnk"
    Delete "$INSTDIR\zolvyr.exe"
    Delete "$INSTDIR\help.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    DeleteRegKey SHCTX "${APPLICATION_KEY}"
    DeleteRegKey SHCTX "${PROGID_KEY}"
    DeleteRegValue SHCTX "${OPEN_WITH_KEY}" "ZOLVYR.sma"
    ; What the admin's other programs put there stays.
    DeleteRegKey /ifempty SHCTX "${OPEN_WITH_KEY}"
    DeleteRegKey /ifempty SHCTX "Software\Classes\.sma"
SectionEnd
