; PROBE.COM: writes one line of what a program must leave as it found it:
; the largest free block of conventional memory (paragraphs), the vectors
; 1Bh, 23h and 24h, DOS's break checking and whether A20 is on. With any command
; tail ("PROBE ON") it first switches break checking on.
bits 16
org 100h

        cmp byte [80h], 0
        je .report
        mov ax, 3301h
        mov dl, 1
        int 21h
.report:
        mov bx, 1000h                   ; a COM owns all memory: keep 64 KiB
        mov ah, 4Ah
        int 21h
        mov bx, 0FFFFh                  ; fails, and tells the largest block
        mov ah, 48h
        int 21h
        mov ax, bx
        mov di, free
        call hex4
        mov al, 1Bh
        mov di, v1b
        call vector
        mov al, 23h
        mov di, v23
        call vector
        mov al, 24h
        mov di, v24
        call vector
        mov ax, 3300h
        int 21h
        mov al, dl
        add al, '0'
        mov [brk], al
        call a20_state
        mov [a20], al
        jmp report_and_end

; AL '1' when A20 is on: with it off, FFFF:0510 is 0000:0500 again, so a
; change at one shows at the other.
a20_state:
        push ds
        push es
        xor ax, ax
        mov ds, ax
        mov ax, 0FFFFh
        mov es, ax
        cli
        mov bl, [0500h]
        mov bh, [es:0510h]
        mov byte [es:0510h], 0
        mov byte [0500h], 0A5h
        cmp byte [es:0510h], 0A5h
        mov [0500h], bl
        mov [es:0510h], bh
        sti
        mov al, '0'
        je .done
        mov al, '1'
.done:
        pop es
        pop ds
        ret

; The vector AL as ssss:oooo at DI.
vector:
        mov ah, 35h
        int 21h
        push bx
        mov ax, es
        call hex4
        inc di
        pop ax
        call hex4
        ret

; AX as four hex digits at DI; DI moves past them.
hex4:
        mov cx, 4
        jmp hex_digits

%include "tool.inc"

line    db 'free '
free    db '0000 1B '
v1b     db '0000:0000 23 '
v23     db '0000:0000 24 '
v24     db '0000:0000 break '
brk     db '0 a20 '
a20     db '0', 13, 10
line_end:
