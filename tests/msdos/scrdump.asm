; SCRDUMP.COM: writes the text screen, characters and attributes, to
; SCREEN.DMP: 80 x 25 cells from the video segment of the mode in use
; (B000h in mode 7, B800h otherwise). Errorlevel 1 when the file fails.
bits 16
org 100h

        mov ah, 0Fh                     ; the video mode
        int 10h
        mov bx, 0B800h
        cmp al, 7
        jne .colour
        mov bx, 0B000h
.colour:
        mov [video], bx
        mov ah, 3Ch
        xor cx, cx
        mov dx, name
        int 21h
        jc .fail
        mov bx, ax
        push ds
        mov ds, [video]
        xor dx, dx
        mov cx, 80 * 25 * 2
        mov ah, 40h
        int 21h
        pop ds
        jc .fail
        mov ah, 3Eh
        int 21h
        mov ax, 4C00h
        int 21h
.fail:
        mov ax, 4C01h
        int 21h

name    db 'SCREEN.DMP', 0
video   dw 0
