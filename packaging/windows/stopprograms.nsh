; Ends the start program and the server before their files are replaced or removed: the start
; program first, then the server, twice, since a server brings back a missing start program. The
; server is asked first and forced only when it does not go. Both are found by image name.
!macro StopPrograms un
    StrCpy $R9 0
    ${Do}
        nsExec::Exec 'taskkill /F /IM start.exe'
        Pop $0
        nsExec::Exec 'taskkill /IM server.exe'
        Pop $0
        Sleep 2000
        nsExec::Exec 'taskkill /F /IM server.exe'
        Pop $0
        nsExec::Exec 'taskkill /F /IM server-headless.exe'
        Pop $0
        IntOp $R9 $R9 + 1
    ${LoopUntil} $R9 >= 2
!macroend
