; BREAKIN.COM: stays resident and raises Ctrl+Break's INT 1Bh once, from the
; clock's interrupt as the keyboard's would, three ticks after the next
; program has installed its own INT 1Bh handler. A program that computes in
; protected mode sees the break only if the clock reaches real mode.
bits 16
org 100h

        jmp install

old_08          dd 0
first_1b        dd 0
countdown       db 3
done            db 0

on_tick:
        pushf
        call far [cs:old_08]
        cmp byte [cs:done], 0
        jne .out
        push ax
        push es
        xor ax, ax
        mov es, ax
        mov ax, [es:1Bh * 4]
        cmp ax, [cs:first_1b]
        jne .changed
        mov ax, [es:1Bh * 4 + 2]
        cmp ax, [cs:first_1b + 2]
        je .same
.changed:
        dec byte [cs:countdown]
        jnz .same
        mov byte [cs:done], 1
        int 1Bh
.same:
        pop es
        pop ax
.out:
        iret

install:
        mov ax, 351Bh
        int 21h
        mov [first_1b], bx
        mov [first_1b + 2], es
        mov ax, 3508h
        int 21h
        mov [old_08], bx
        mov [old_08 + 2], es
        mov dx, on_tick
        mov ax, 2508h
        int 21h
        mov dx, (install - $$ + 100h + 15) / 16
        mov ax, 3100h
        int 21h
