; PROBE.COM: writes one line of what a program must leave as it found it:
;   free LLLL   the largest free block of conventional memory (paragraphs)
;   1B, 23, 24  the vectors, as ssss:oooo
;   break B     DOS's break checking; a20 A: whether A20 is on
;   low TTTT    all free conventional memory, umb UUUU all free upper
;               memory (paragraphs, from the MCB chain with the UMBs linked)
;   xms LLLL/TTTT  the largest and all free XMS memory (KiB), ----/---- with
;               no XMS driver
;   08 ... 0F   the vectors of IRQs 0-7, which are also processor exceptions
; With any command tail ("PROBE ON") it first switches break checking on.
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
        mov di, line
        mov si, t_free
        call put
        mov bx, 0FFFFh                  ; fails, and tells the largest block
        mov ah, 48h
        int 21h
        mov ax, bx
        call hex4
        mov al, 1Bh
        call named_vector
        mov al, 23h
        call named_vector
        mov al, 24h
        call named_vector
        mov si, t_break
        call put
        mov ax, 3300h
        int 21h
        mov al, dl
        add al, '0'
        stosb
        mov si, t_a20
        call put
        call a20_state
        stosb
        call free_blocks
        call xms_free
        mov al, 08h
.irq:
        push ax
        call named_vector
        pop ax
        inc al
        cmp al, 10h
        jb .irq
        mov ax, 0A0Dh
        stosw
        jmp report_and_end

; " low TTTT umb UUUU": the free blocks of the MCB chain, below A000h and
; above, with the UMBs linked for the walk and the link given back after.
free_blocks:
        mov ax, 5802h
        int 21h
        mov [umb_link], al
        mov ax, 5803h
        mov bx, 1
        int 21h                         ; fails where there are no UMBs
        push es
        mov ah, 52h
        int 21h
        mov ax, [es:bx - 2]             ; the first MCB
        xor dx, dx                      ; free below A000h
        xor bp, bp                      ; free above
.block:
        mov es, ax
        mov cx, [es:3]                  ; paragraphs after the MCB
        cmp word [es:1], 0              ; owner 0: free
        jne .next
        cmp ax, 0A000h
        jae .upper
        add dx, cx
        jmp .next
.upper:
        add bp, cx
.next:
        cmp byte [es:0], 'M'
        jne .end                        ; 'Z' ends the chain
        add ax, cx
        inc ax
        jmp .block
.end:
        pop es
        push dx
        mov ax, 5803h
        mov bl, [umb_link]
        xor bh, bh
        int 21h
        mov si, t_low
        call put
        pop ax
        call hex4
        mov si, t_umb
        call put
        mov ax, bp
        call hex4
        ret

; " xms LLLL/TTTT": XMS function 08h through the driver's entry.
xms_free:
        mov si, t_xms
        call put
        mov ax, 4300h
        int 2Fh
        cmp al, 80h
        jne .none
        push es
        mov ax, 4310h
        int 2Fh
        mov [xms_entry], bx
        mov [xms_entry + 2], es
        pop es
        mov ah, 08h
        xor bl, bl
        call far [xms_entry]
        push dx
        call hex4
        mov al, '/'
        stosb
        pop ax
        call hex4
        ret
.none:
        mov si, t_no_xms
        call put
        ret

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

; " VV ssss:oooo": the vector AL with its number, at DI.
named_vector:
        push ax
        mov byte [di], ' '
        inc di
        call hex2
        mov byte [di], ' '
        inc di
        pop ax
        mov ah, 35h
        push es
        int 21h
        mov ax, es
        pop es
        push bx
        call hex4
        mov byte [di], ':'
        inc di
        pop ax
        call hex4
        ret

; The ASCIIZ text at SI copied to DI; DI moves past it.
put:
        lodsb
        or al, al
        jz .done
        stosb
        jmp put
.done:
        ret

; AL as two hex digits at DI.
hex2:
        mov ah, al
        mov cx, 2
        jmp hex_digits

; AX as four hex digits at DI; DI moves past them.
hex4:
        mov cx, 4
        jmp hex_digits

%include "tool.inc"

t_free          db 'free ', 0
t_break         db ' break ', 0
t_a20           db ' a20 ', 0
t_low           db ' low ', 0
t_umb           db ' umb ', 0
t_xms           db ' xms ', 0
t_no_xms        db '----/----', 0
umb_link        db 0
xms_entry       dd 0
line:
