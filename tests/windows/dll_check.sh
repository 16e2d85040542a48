#!/bin/sh
# SPDX-License-Identifier: MIT
# Every DLL a program of the Windows folder loads is either the system's own or in the
# folder: what it imports, read with objdump, against the system's DLLs the game may use.
# Usage: dll_check.sh FOLDER OBJDUMP
set -u
folder=$1
objdump=$2
system="kernel32.dll msvcrt.dll user32.dll gdi32.dll advapi32.dll winmm.dll shell32.dll ole32.dll dxguid.dll"
status=0
for program in "$folder"/*.exe "$folder"/*.dll; do
    for dll in $("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
        lower=$(echo "$dll" | tr 'A-Z' 'a-z')
        case " $system " in *" $lower "*) continue ;; esac
        [ -f "$folder/$dll" ] && continue
        echo "$(basename "$program") needs $dll, which is neither the system's nor in the folder"
        status=1
    done
done
[ "$status" = 0 ] && echo "every DLL the folder's programs load is the system's or in the folder"
exit $status
