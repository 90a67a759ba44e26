; V86ON.COM: puts DOS into virtual 8086 mode under the VCPI server of the
; expanded memory manager, as EMM386 leaves a machine, so that the programs
; run after it meet DOS in V86 mode with VCPI answering. It asks the server
; for its protected-mode interface (DE01h), enters protected mode by the raw
; switch, and calls the server's switch to V86 mode (DE0Ch) with a frame that
; returns here; from then on the server's monitor reflects every interrupt.
; Nothing of it stays resident: the state lives in the server's own memory.
; With any command tail ("V86ON PIC") it then tells the server the
; interrupt controller's first eight IRQs are at 50h (DE0Bh).
; Writes one line and ends with errorlevel 0:
;   v86 on          DOS now runs in V86 mode
; or, with errorlevel 1: "no emm", "already v86", "vcpi XX" (DE01h's AH).
bits 16
org 100h

code_sel   equ 08h        ; this program's segment as 16-bit code
data_sel   equ 10h        ; and as 16-bit data, the stack's too
server_sel equ 18h        ; the first of the server's three descriptors

        smsw ax
        test al, 1
        jz .real_mode
        mov si, msg_already
        jmp refuse
.real_mode:
        push ds
        mov ax, 3567h
        int 21h
        mov di, 0Ah
        mov si, emm_name
        mov cx, emm_name_len
        repe cmpsb
        pop ds
        je .emm_found
        mov si, msg_no_emm
        jmp refuse
.emm_found:
        push ds
        pop es
        mov di, page_table        ; the server writes the first page table here
        mov si, gdt + server_sel  ; and its descriptors into the GDT
        mov ax, 0DE01h
        int 67h
        test ah, ah
        jz .interface
        mov di, msg_vcpi_digits
        mov cx, 2
        call hex_digits
        mov si, msg_vcpi
        jmp refuse
.interface:
        mov [server_entry], ebx

        ; This segment as code and data at its linear address.
        xor eax, eax
        mov ax, cs
        shl eax, 4
        mov [gdt + code_sel + 2], ax
        mov [gdt + data_sel + 2], ax
        shr eax, 16
        mov [gdt + code_sel + 4], al
        mov [gdt + data_sel + 4], al
        xor eax, eax
        mov ax, cs
        shl eax, 4
        add eax, gdt
        mov [gdt_base], eax
        mov [v86_segment], cs

        cli
        lgdt [gdt_pointer]
        mov eax, cr0
        or al, 1
        mov cr0, eax
        jmp code_sel:protected

protected:
        mov ax, data_sel
        mov ss, ax
        mov ds, ax
        mov es, ax
        ; The frame the server returns through, as a 32-bit IRET into V86
        ; mode pops it: EIP, CS, EFLAGS, ESP, SS, ES, DS, FS, GS.
        movzx ebx, word [v86_segment]
        movzx ecx, sp
        push ebx                  ; GS
        push ebx                  ; FS
        push ebx                  ; DS
        push ebx                  ; ES
        push ebx                  ; SS
        push ecx                  ; ESP: the stack as it was before the frame
        push dword 0              ; EFLAGS: the server sets VM and IOPL
        push ebx                  ; CS
        push dword in_v86         ; EIP
        mov ax, 0DE0Ch
        call dword far [server_entry]
        ; The server does not return here.
        hlt

in_v86:
        ; "V86ON PIC": the server told that the controller's IRQs 0-7 are
        ; at 50h, as a program that remaps it tells VCPI.
        cmp byte [80h], 0
        je .told
        mov ax, 0DE0Bh
        mov bx, 50h
        mov cx, 70h
        int 67h
.told:
        sti
        mov di, msg_on_end
        mov dx, msg_on
        jmp write_and_end

; Writes the line at SI (ended by a zero) and ends with errorlevel 1.
refuse:
        mov dx, si
        mov di, si
.length:
        cmp byte [di], 0
        je .write
        inc di
        jmp .length
.write:
        mov cx, di
        sub cx, dx
        mov bx, 1
        mov ah, 40h
        int 21h
        mov dx, line_end
        mov cx, 2
        mov ah, 40h
        int 21h
        mov ax, 4C01h
        int 21h

write_and_end:
        mov cx, di
        sub cx, dx
        mov bx, 1
        mov ah, 40h
        int 21h
        mov ax, 4C00h
        int 21h

; The CX highest hex digits of AX written at DI, DI moved past them.
hex_digits:
        rol ax, 4
        mov bx, ax
        and bx, 0Fh
        mov bl, [digit_letters + bx]
        mov [di], bl
        inc di
        loop hex_digits
        ret

digit_letters db '0123456789ABCDEF'
emm_name db 'EMMXXXX0'
emm_name_len equ $ - emm_name
msg_on  db 'v86 on', 13, 10
msg_on_end:
msg_already db 'already v86', 0
msg_no_emm db 'no emm', 0
msg_vcpi db 'vcpi '
msg_vcpi_digits db '00', 0
line_end db 13, 10

align 8
gdt:
        dq 0
        dw 0FFFFh, 0              ; code_sel: 16-bit code, base set above
        db 0, 9Ah, 0, 0
        dw 0FFFFh, 0              ; data_sel: 16-bit data
        db 0, 92h, 0, 0
        times 3 dq 0              ; the server's descriptors
gdt_end:
gdt_pointer:
        dw gdt_end - gdt - 1
gdt_base dd 0
server_entry dd 0
        dw server_sel
v86_segment dw 0

align 16
page_table:
        times 4096 db 0
