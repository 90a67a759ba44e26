; KEYIN.COM: stays resident and types one key for the next program's key
; prompt, only once the prompt has emptied the keyboard buffer: it leaves a
; stand-in key in the buffer, and the first clock tick that finds the buffer
; empty puts the key in. "KEYIN x" types x; without a tail, Enter.
; "KEYIN x n" waits for n emptyings (a break's, then the prompt's): each
; but the last is answered with a fresh stand-in.
bits 16
org 100h

        jmp install

old_08          dd 0
key             dw 1C0Dh        ; scan code and character
typed           db 0
emptyings       db 1

on_tick:
        pushf
        call far [cs:old_08]
        cmp byte [cs:typed], 0
        jne .out
        push ax
        push cx
        push ds
        mov ax, 40h
        mov ds, ax
        mov ax, [1Ah]                   ; the buffer's head and tail
        cmp ax, [1Ch]
        jne .wait
        mov cx, 2D78h                   ; another stand-in
        dec byte [cs:emptyings]
        jnz .put
        mov byte [cs:typed], 1
        mov cx, [cs:key]
.put:
        mov ah, 05h
        int 16h
.wait:
        pop ds
        pop cx
        pop ax
.out:
        iret

install:
        cmp byte [80h], 2               ; " x": a key of the tail's
        jb .enter
        xor ah, ah
        mov al, [82h]
        mov [key], ax
        cmp byte [80h], 4               ; " x n": n emptyings
        jb .enter
        mov al, [84h]
        sub al, '0'
        mov [emptyings], al
.enter:
        mov cx, 2D78h                   ; the stand-in: x
        mov ah, 05h
        int 16h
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
