; The Windows setup: the server (server.exe, start.exe) and the client (client.exe) as two
; components below Program Files\Tavrelo\bin, the templates in share\tavrelo beside it, as the
; installed layout of the Linux build has them. The school's data is never in the program folder:
; the installed server keeps it in %ProgramData%\Tavrelo, each user's client in %APPDATA%\Tavrelo,
; and the uninstaller leaves both (and a server\ folder below the program folder) in place.
;
; makensis -DVERSION=0.1 -DFILE_VERSION=0.1.0.0 -DPROGRAMS=<deploy folder> -DTEMPLATES=<resources> -DOUTFILE=<setup.exe>
;   PROGRAMS holds the programs with their DLLs and plugins; files.nsh beside them lists that
;   folder's files other than the programs (scripts/windows writes it).
; Silent: setup.exe /S [/D=C:\folder] and uninstall.exe /S.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!ifndef VERSION | FILE_VERSION | PROGRAMS | TEMPLATES | OUTFILE
    !error "VERSION, FILE_VERSION, PROGRAMS, TEMPLATES and OUTFILE must be given with -D"
!endif

!define PRODUCT "Tavrelo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Tavrelo 监视程序"
!define FIREWALL_RULE "Tavrelo 服务器 (TCP 7777)"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

Name "Tavrelo ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "Software\${PRODUCT}" "InstallDir"
BrandingText "Tavrelo ${VERSION}"

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Tavrelo"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Tavrelo 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "Tavrelo developers"

!include "stopprograms.nsh"
!include "serverdata.nsh"

; The programs must not run while their files are replaced or removed.
Function .onInit
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section "-共用文件" SecShared
    !insertmacro StopPrograms ""
    SetOutPath "$INSTDIR\bin"
    !include "${PROGRAMS}\files.nsh"
    SetOutPath "$INSTDIR\share\tavrelo"
    File "${TEMPLATES}\server_setup.ini"
    File "${TEMPLATES}\sys_setup.dgg"
    File "${TEMPLATES}\打开的模板文件.xls"

    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "Software\${PRODUCT}" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tavrelo"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tavrelo developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    CreateDirectory "$SMPROGRAMS\Tavrelo"
    CreateShortcut "$SMPROGRAMS\Tavrelo\卸载 Tavrelo.lnk" "$INSTDIR\uninstall.exe"
SectionEnd

Section "服务器" SecServer
    SetOutPath "$INSTDIR\bin"
    File "${PROGRAMS}\server.exe"
    File "${PROGRAMS}\start.exe"
    File /nonfatal "${PROGRAMS}\server-headless.exe"
    !insertmacro MakeServerData
    CreateShortcut "$SMPROGRAMS\Tavrelo\Tavrelo 服务器.lnk" "$INSTDIR\bin\start.exe"
    ; The start program keeps the server running; it starts whenever a user logs in.
    WriteRegStr HKLM "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\bin\start.exe"'
    nsExec::ExecToLog 'netsh advfirewall firewall delete rule name="${FIREWALL_RULE}"'
    Pop $0
    nsExec::ExecToLog 'netsh advfirewall firewall add rule name="${FIREWALL_RULE}" dir=in action=allow \
        program="$INSTDIR\bin\server.exe" protocol=TCP localport=7777 enable=yes'
    Pop $0
    ${If} $0 != 0
        DetailPrint "未能添加防火墙规则（$0）：请允许 server.exe 接收 TCP 7777 端口的连接。"
    ${EndIf}
SectionEnd

Section "客户端" SecClient
    SetOutPath "$INSTDIR\bin"
    File "${PROGRAMS}\client.exe"
    CreateShortcut "$SMPROGRAMS\Tavrelo\Tavrelo 客户端.lnk" "$INSTDIR\bin\client.exe"
    CreateShortcut "$DESKTOP\Tavrelo 客户端.lnk" "$INSTDIR\bin\client.exe"
SectionEnd

Section "-大小"
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecServer} "服务器（server.exe）和监视程序（start.exe）：保存学校的数据库，供各办公室的客户端连接。只装在学校的服务器电脑上。"
    !insertmacro MUI_DESCRIPTION_TEXT ${SecClient} "客户端（client.exe）：录入和查询教师名单与奖励。装在每台办公电脑上。"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Removes the programs and what the setup added to Windows; the school's data stays.
Section "Uninstall"
    !insertmacro StopPrograms "un."
    Delete "$INSTDIR\bin\server.exe"
    Delete "$INSTDIR\bin\server-headless.exe"
    Delete "$INSTDIR\bin\start.exe"
    Delete "$INSTDIR\bin\client.exe"
    !include "${PROGRAMS}\uninstall-files.nsh"
    RMDir "$INSTDIR\bin"
    Delete "$INSTDIR\share\tavrelo\server_setup.ini"
    Delete "$INSTDIR\share\tavrelo\sys_setup.dgg"
    Delete "$INSTDIR\share\tavrelo\打开的模板文件.xls"
    RMDir "$INSTDIR\share\tavrelo"
    RMDir "$INSTDIR\share"
    Delete "$INSTDIR\uninstall.exe"
    ; Not emptied: a server\ folder here holds a school's data.
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\Tavrelo\Tavrelo 服务器.lnk"
    Delete "$SMPROGRAMS\Tavrelo\Tavrelo 客户端.lnk"
    Delete "$SMPROGRAMS\Tavrelo\卸载 Tavrelo.lnk"
    RMDir "$SMPROGRAMS\Tavrelo"
    Delete "$DESKTOP\Tavrelo 客户端.lnk"
    DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
    nsExec::ExecToLog 'netsh advfirewall firewall delete rule name="${FIREWALL_RULE}"'
    Pop $0
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\${PRODUCT}"
    DetailPrint "学校的数据保留在 $APPDATA\Tavrelo（服务器）和各用户的 AppData\Roaming\Tavrelo（客户端）中。"
SectionEnd
