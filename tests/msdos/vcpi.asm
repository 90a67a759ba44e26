; VCPI.COM: writes one line of how DOS runs here and what its expanded
; memory manager offers a program that wants protected mode:
;   v86 0|1 emm 0|1 vcpi XX jemm YY
; whether DOS runs in virtual 8086 mode (MSW bit 0: protected mode, which
; a DOS in V86 mode sees), whether an EMM is there (its device
; name at INT 67h's segment:000Ah), and AH as INT 67h DE00h (VCPI's
; installation check) answers it: 00 when VCPI is offered, 84 when the
; function is not supported; -- without an EMM. XX is the answer to a call
; with DI 0, YY to one with CX 0 and DI 0012h, the registers a program that
; has just compared the EMM's name by REPE CMPSB leaves (JEMM386 does):
; DOSBox answers those two apart.
bits 16
org 100h

        smsw ax
        test al, 1
        jz .real
        mov byte [v86], '1'
.real:
        mov ax, 3567h
        int 21h
        mov di, 0Ah
        mov si, emm_name
        mov cx, emm_name_len
        repe cmpsb
        jne .report
        mov byte [emm], '1'
        xor di, di
        mov ax, 0DE00h
        int 67h
        mov di, vcpi
        mov cx, 2
        call hex_digits
        xor cx, cx
        mov di, 0012h
        mov ax, 0DE00h
        int 67h
        mov di, jemm
        mov cx, 2
        call hex_digits
.report:
        mov di, line_end
        jmp report_and_end

%include "tool.inc"

emm_name db 'EMMXXXX0'
emm_name_len equ $ - emm_name
line    db 'v86 '
v86     db '0 emm '
emm     db '0 vcpi '
vcpi    db '-- jemm '
jemm    db '--', 13, 10
line_end:
