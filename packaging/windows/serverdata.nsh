; The installed server's folder, %ProgramData%\Tavrelo, made as the Linux package makes
; /var/lib/tavrelo: a settings file and a database only when none is there, so a reinstall or an
; upgrade keeps the school's data. A new database gets this server's own initialization password,
; never the one shipped in the template.

!define PASSWORD_LETTERS "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"

; 20 letters and digits from Windows' random source, in $R0.
Function RandomPassword
    StrCpy $R0 ""
    System::Call 'kernel32::LocalAlloc(i 0, i 64) p .r2'
    ${Do}
        System::Call 'advapi32::SystemFunction036(p r2, i 64) i .r1'
        ${If} $1 == 0
            Abort "无法生成随机的初始化密码。"
        ${EndIf}
        StrCpy $3 0
        ${Do}
            IntOp $5 $2 + $3
            System::Call '*$5(&i1 .r4)'
            IntOp $4 $4 & 0xFF
            ; 248 = 4 × 62: the bytes above it would favour the first letters.
            ${If} $4 < 248
                IntOp $4 $4 % 62
                StrCpy $6 "${PASSWORD_LETTERS}" 1 $4
                StrCpy $R0 "$R0$6"
            ${EndIf}
            IntOp $3 $3 + 1
        ${LoopUntil} $3 >= 64
    ${LoopUntil} $R0 != ""
    StrCpy $R0 $R0 20
    System::Call 'kernel32::LocalFree(p r2)'
FunctionEnd

; Copies the template $0 to $1 with the text of its one <密码> element replaced by $R0. The file
; is GB18030: '<' never occurs inside a character, so the bytes below match whole characters.
Function CopySettingsWithPassword
    FileOpen $2 $0 r
    FileOpen $3 $1 w
    StrCpy $4 "" ; the bytes of "<密码>" matched so far, as a list of decimal numbers
    ${Do}
        ClearErrors
        FileReadByte $2 $5
        ${If} ${Errors}
            ${Break}
        ${EndIf}
        FileWriteByte $3 $5
        StrCpy $4 "$4$5,"
        StrCpy $6 "60,195,220,194,235,62,"
        StrLen $7 $4
        StrCpy $8 $6 $7
        ${If} $8 != $4
            StrCpy $4 ""
            ${If} $5 == 60
                StrCpy $4 "60,"
            ${EndIf}
        ${ElseIf} $4 == $6
            ; The old password is skipped up to the closing tag, the new one written instead.
            ${Do}
                ClearErrors
                FileReadByte $2 $5
                ${If} ${Errors}
                ${OrIf} $5 == 60
                    ${Break}
                ${EndIf}
            ${Loop}
            FileWrite $3 $R0
            FileWriteByte $3 60
            StrCpy $4 "60,"
        ${EndIf}
    ${Loop}
    FileClose $2
    FileClose $3
FunctionEnd

!macro MakeServerData
    StrCpy $R1 "$APPDATA\Tavrelo"
    CreateDirectory "$R1\server\log"
    CreateDirectory "$R1\server\DB_BAK"
    ; The folder holds the key and the initialization password: SYSTEM, the administrators and the
    ; user who installs the server (who runs it when logged in), nobody else.
    ReadEnvStr $0 USERNAME
    nsExec::ExecToLog 'icacls "$R1" /inheritance:r /grant:r *S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F "$0:(OI)(CI)F"'
    Pop $0
    ${If} $0 != 0
        DetailPrint "未能限制 $R1 的访问权限（$0）。"
    ${EndIf}
    ${IfNot} ${FileExists} "$R1\server\school.mdb"
        ${IfNot} ${FileExists} "$R1\server\server_setup.ini"
            Call RandomPassword
            StrCpy $0 "$INSTDIR\share\tavrelo\server_setup.ini"
            StrCpy $1 "$R1\server\server_setup.ini"
            Call CopySettingsWithPassword
            DetailPrint "新数据库的初始化密码在 $1 的 <初始化><密码> 中，请尽快在客户端的「初始化」页面修改。"
        ${EndIf}
        ExecWait '"$INSTDIR\bin\server.exe" --headless --create-database --root "$R1"' $0
        ${If} $0 != 0
            DetailPrint "未能创建数据库（$0）：请运行 server.exe --create-database。"
        ${EndIf}
    ${EndIf}
!macroend
