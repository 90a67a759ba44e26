; The real-mode loader of the DOS program: an MZ EXE whose load module is
; this stub alone, followed in the file by the flat 32-bit image. The stub
; checks DOS and the machine, copies the image into an XMS block, enters
; protected mode by the raw switch (or, where an expanded memory manager
; runs DOS in virtual 8086 mode, through its VCPI server) and runs the image
; there. It stays in
; conventional memory as the image's way back to real mode: every software
; interrupt, every hardware interrupt, the exit and EXEC go through it.
;
; The module is assembled at offset 0 of the file, header included, and the
; header sets CS and SS to the load segment minus 2 (32 bytes of header), so
; that a label's value is its offset from the segment the stub runs in.

bits 16
cpu 386

; The image's first word, written by the linker script.
IMAGE_MAGIC     equ 'TVIM'

HEADER_SIZE     equ 32
TRANSFER_SIZE   equ 16384
RM_STACK_SIZE   equ 2048
FAULT_STACK     equ 512
IDT_GATES       equ 78h         ; up to IRQ 15's 77h; a gate beyond is a fault

; Protected-mode selectors.
SEL_CODE32      equ 08h     ; the image's code, base at the XMS block
SEL_DATA32      equ 10h     ; the image's data and stack, same base
SEL_STUB32      equ 18h     ; the stub's 32-bit code
SEL_STUB16      equ 20h     ; the stub's 16-bit code
SEL_STUBDATA    equ 28h     ; the stub's data, 64 KiB, as real mode sees it
SEL_TSS         equ 30h     ; the task state VCPI's switch loads
SEL_VCPI        equ 38h     ; the VCPI server's three descriptors, from DE01h

TSS_SIZE        equ 104
SWITCH_STACK    equ 128     ; the frame VCPI's switch to V86 mode returns by
PAGING_KIB      equ 32      ; the most the page tables take of a block of
                            ; image + 16 MiB heap: 7 tables and alignment

; The image's header: its first bytes, written by the linker script.
IMG_MAGIC       equ 0
IMG_ENTRY       equ 4
IMG_FILE_SIZE   equ 8
IMG_MEM_SIZE    equ 12
IMG_STACK_TOP   equ 16
IMG_HEAP_MIN    equ 20      ; KiB
IMG_HEAP_MAX    equ 24      ; KiB

; What the real-mode side is asked to do (bi_mode).
MODE_INTERRUPT  equ 0
MODE_EXIT       equ 1
MODE_EXEC       equ 2
MODE_REFLECT    equ 3
MODE_FAULT      equ 4
MODE_OVERFLOW   equ 5               ; the function's address in r_eax

org 0

; ---------------------------------------------------------------- header
file_start:
        db 'MZ'
        dw module_size % 512            ; bytes in the last page
        dw (module_size + 511) / 512    ; pages
        dw 0                            ; relocations
        dw HEADER_SIZE / 16             ; header paragraphs
        dw (bss_end - module_end + 15) / 16     ; minimum extra paragraphs
        dw (bss_end - module_end + 15) / 16     ; maximum: no more, so EXEC has the rest
        dw 0FFFEh                       ; SS, relative
        dw rm_stack_top                 ; SP
        dw 0                            ; checksum
        dw start                        ; IP
        dw 0FFFEh                       ; CS, relative
        dw 1Ch                          ; relocation table
        dw 0                            ; overlay
        times HEADER_SIZE - ($ - file_start) db 0

; ---------------------------------------------------------------- boot info
; Shared with the runtime (boot.h has the same layout).
boot_info:
bi_rm_call      dd rm_call              ; far pointer to the service entry
bi_rm_call_sel  dw SEL_STUB32, 0
bi_image_base   dd 0                    ; linear address of the image
bi_heap_start   dd 0                    ; image addresses
bi_heap_end     dd 0
bi_psp          dw 0
bi_transfer     dw 0                    ; segment of the transfer buffer
bi_mode         db 0
bi_vector       db 0
bi_break        db 0
bi_critical     db 0
bi_crit_code    db 0
bi_crit_kind    db 0
bi_exit_code    db 0
bi_dos_minor    db 0
bi_regs:
r_eax           dd 0
r_ebx           dd 0
r_ecx           dd 0
r_edx           dd 0
r_esi           dd 0
r_edi           dd 0
r_ebp           dd 0
r_ds            dw 0
r_es            dw 0
r_flags         dw 0
                dw 0

; ---------------------------------------------------------------- start
start:
        mov ax, cs
        mov ds, ax
        mov [psp_seg], es
        mov [bi_psp], es
        mov [stub_seg], ax

        ; DOS 1 ends at once and silently, through INT 20h at PSP:0000.
        ; Its INT 21h has no 30h and leaves AL 0; a DOS that imitates 1.x
        ; reports 1.
        mov ah, 30h
        int 21h
        cmp al, 2
        jae .dos2
        push word [psp_seg]
        push word 0
        retf
.dos2:
        mov [bi_dos_minor], ah
        cmp al, 2
        jne .dos3
        cmp ah, 10
        jae .dos_too_old
        mov dx, msg_r6004
        mov cx, msg_r6004_len
        mov bx, 1
        mov ah, 40h
        int 21h
        mov ax, 4CFFh
        int 21h
.dos_too_old:
        mov si, msg_dos3
        jmp refuse
.dos3:
        ; A 386: the 8086 keeps FLAGS bits 12-15 set, the 286 in real mode
        ; keeps them clear.
        pushf
        pop ax
        and ax, 0FFFh
        push ax
        popf
        pushf
        pop ax
        and ax, 0F000h
        cmp ax, 0F000h
        je .no386
        pushf
        pop ax
        or ax, 0F000h
        push ax
        popf
        pushf
        pop ax
        test ax, 0F000h
        jnz .is386
.no386:
        mov si, msg_386
        jmp refuse
.is386:
        ; Virtual 8086 mode forbids the raw switch: only a VCPI server
        ; (EMM386's) lets a program into protected mode then.
        smsw ax
        test al, 1
        jz .real
        call find_vcpi
.real:
        ; XMS: the driver's entry point, then A20 for the whole run.
        mov ax, 4300h
        int 2Fh
        cmp al, 80h
        jne .no_xms
        mov ax, 4310h
        int 2Fh
        mov [xms_entry], bx
        mov [xms_entry + 2], es
        mov ah, 05h
        call far [xms_entry]
        cmp ax, 1
        je .a20
.no_xms:
        mov si, msg_xms
        jmp refuse
.a20:
        mov byte [a20_on], 1

        ; The transfer buffer's segment.
        mov ax, cs
        mov bx, transfer_buffer
        shr bx, 4
        add ax, bx
        mov [bi_transfer], ax

        call open_image
        call load_image
        call take_vectors
        call build_tables
        cmp byte [vcpi_on], 0
        je enter_image
        call build_paging
        jmp enter_by_vcpi

; ---------------------------------------------------------------- VCPI
; In V86 mode: an expanded memory manager (its device name at INT 67h's
; segment) that answers VCPI's installation check, with the interrupt
; controller where DOS has it; else the refusal.
find_vcpi:
        push ds
        xor ax, ax
        mov ds, ax
        mov es, [67h * 4 + 2]
        pop ds
        mov di, 0Ah
        mov si, emm_name
        mov cx, 8
        repe cmpsb
        jne .none
        mov ax, 0DE00h
        int 67h
        test ah, ah
        jnz .none
        ; IRQs 0-7 at 08h and 8-15 at 70h, where the gates take them.
        mov ax, 0DE0Ah
        int 67h
        test ah, ah
        jnz .none
        cmp bx, 08h
        jne .remapped
        cmp cx, 70h
        jne .remapped
        mov byte [vcpi_on], 1
        ret
.remapped:
        mov si, msg_pic
        jmp refuse
.none:
        mov si, msg_v86
        jmp refuse

; The task state, the page tables and the switch's structure. The tables
; lie at the XMS block's top, the heap ending below them: the directory,
; the first 4 MiB's table, whose first MiB the server fills as V86 mode
; sees it (DE01h) and the rest one to one, and a table for each further
; 4 MiB the block reaches, one to one, so that the image's linear addresses
; are the physical ones XMS gave. Each is built in the transfer buffer and
; moved into the block.
build_paging:
        push ds
        pop es
        mov di, tss
        mov cx, TSS_SIZE
        xor al, al
        rep stosb
        mov eax, [stub_linear]
        add eax, tss
        mov di, gdt + SEL_TSS
        call set_base

        ; The block's directory entries beyond the first 4 MiB.
        mov eax, [bi_image_base]
        shr eax, 22
        jnz .first
        inc ax
.first:
        mov [pde_first], ax
        mov eax, [bi_image_base]
        add eax, [bi_heap_end]
        dec eax
        shr eax, 22
        sub ax, [pde_first]
        inc ax
        mov [extra_tables], ax

        ; The tables' place, 4 KiB aligned below the block's end; what is
        ; left below them must still hold the image and the smallest heap.
        mov eax, [bi_image_base]
        add eax, [bi_heap_end]
        movzx ecx, word [extra_tables]
        add ecx, 2
        shl ecx, 12
        sub eax, ecx
        and eax, ~0FFFh
        mov [tables_phys], eax
        mov [sw_cr3], eax
        sub eax, [bi_image_base]
        ; The heap as large as the raw switch's: no larger for the room
        ; the tables left unused.
        movzx ecx, word [block_kib]
        sub ecx, PAGING_KIB
        shl ecx, 10
        cmp eax, ecx
        jbe .heap_end
        mov eax, ecx
.heap_end:
        mov [bi_heap_end], eax
        shr eax, 10
        add eax, PAGING_KIB
        cmp eax, [want_min]
        jae .room
        mov si, msg_memory
        jmp refuse
.room:

        ; The directory.
        call clear_transfer
        mov eax, [tables_phys]
        add eax, 4096 + 7
        mov [es:0], eax
        mov di, [pde_first]
        shl di, 2
        mov cx, [extra_tables]
.directory:
        jcxz .directory_done
        add eax, 4096
        mov [es:di], eax
        add di, 4
        dec cx
        jmp .directory
.directory_done:
        xor ecx, ecx
        call move_table

        ; The first table: the server's entries, then one to one.
        call clear_transfer
        xor di, di
        mov si, gdt + SEL_VCPI
        mov ax, 0DE01h
        int 67h
        test ah, ah
        jz .interface
        mov si, msg_v86
        jmp refuse
.interface:
        mov [vcpi_entry], ebx
        movzx eax, di
        shl eax, 10                     ; the entry's page
        or al, 7
        call fill_table
        mov ecx, 4096
        call move_table

        ; The block's further tables.
        mov cx, [extra_tables]
        movzx eax, word [pde_first]
        shl eax, 22
        or al, 7
        mov edx, 2 * 4096
.extra:
        jcxz .extra_done
        xor di, di
        call fill_table
        push ecx
        mov ecx, edx
        call move_table
        pop ecx
        add edx, 4096
        dec cx
        jmp .extra
.extra_done:

        ; The switch: the GDT's and IDT's pseudo-descriptors, the LDT
        ; (none), the task, and where to enter.
        mov eax, [stub_linear]
        add eax, gdt_desc
        mov [sw_gdtr], eax
        mov eax, [stub_linear]
        add eax, idt_desc
        mov [sw_idtr], eax
        mov eax, [stub_linear]
        add eax, switch_struct
        mov [switch_linear], eax
        ret

; ES := the transfer buffer, its first 4 KiB zeroed.
clear_transfer:
        mov es, [bi_transfer]
        xor di, di
        xor eax, eax
        mov cx, 1024
        rep stosd
        ret

; The table in the transfer buffer from DI on: entries from EAX, each the
; next page; EAX left past the last.
fill_table:
        cmp di, 4096
        jae .done
        stosd
        add eax, 4096
        jmp fill_table
.done:
        ret

; Moves the transfer buffer's first 4 KiB to the tables' place + ECX.
move_table:
        push eax
        push edx
        mov dword [move_len], 4096
        add ecx, [tables_phys]
        sub ecx, [bi_image_base]
        mov [move_dst_off], ecx
        call move_to_block
        pop edx
        pop eax
        je .done
        mov si, msg_memory
        jmp refuse
.done:
        ret

; ---------------------------------------------------------------- refusals
; Writes the line at SI (ASCIIZ, CR LF included) to standard output, gives
; back what was taken and ends with errorlevel 255.
refuse:
        call write_line
        mov byte [bi_exit_code], 255
        jmp exit_to_dos

; Writes the ASCIIZ text at DS:SI to standard output.
write_line:
        mov dx, si
        xor cx, cx
.len:
        cmp byte [si], 0
        je .write
        inc si
        inc cx
        jmp .len
.write:
        mov bx, 1
        mov ah, 40h
        int 21h
        ret

; ---------------------------------------------------------------- the image
; Opens the program's own file, named after the environment block.
open_image:
        mov es, [psp_seg]
        mov es, [es:2Ch]
        xor di, di
.scan:
        cmp word [es:di], 0
        je .found
        inc di
        jmp .scan
.found:
        add di, 4                       ; the two zeros and the string count
        push ds
        push es
        pop ds
        mov dx, di
        mov ax, 3D00h
        int 21h
        pop ds
        jc .fail
        mov [file_handle], ax
        mov bx, ax
        mov dx, image_offset
        xor cx, cx
        mov ax, 4200h
        int 21h
        jc .fail
        ret
.fail:
        mov si, msg_file
        jmp refuse

; Reads the image's header, allocates the XMS block and copies the image.
load_image:
        call read_chunk
        jc .bad
        mov es, [bi_transfer]
        cmp dword [es:IMG_MAGIC], IMAGE_MAGIC
        jne .bad
        mov eax, [es:IMG_ENTRY]
        mov [img_entry], eax
        mov eax, [es:IMG_FILE_SIZE]
        mov [img_left], eax
        mov eax, [es:IMG_STACK_TOP]
        mov [img_stack], eax
        mov eax, [es:IMG_MEM_SIZE]
        add eax, 4095
        and eax, ~4095
        mov [bi_heap_start], eax
        ; KiB of the image, then the block: the largest free one, at most
        ; image + the largest heap, at least image + the smallest.
        shr eax, 10
        mov ebx, eax
        add ebx, [es:IMG_HEAP_MIN]
        mov [want_min], ebx
        add eax, [es:IMG_HEAP_MAX]
        mov [want_max], eax
        cmp byte [vcpi_on], 0
        je .wanted
        add dword [want_min], PAGING_KIB
        add dword [want_max], PAGING_KIB
.wanted:
        mov ah, 08h
        call far [xms_entry]
        movzx eax, ax
        cmp eax, [want_max]
        jbe .fits
        mov eax, [want_max]
.fits:
        cmp eax, [want_min]
        jb .no_memory
        cmp eax, 0FFFFh
        jbe .size
        mov eax, 0FFFFh
.size:
        mov [block_kib], ax
        mov dx, ax
        mov ah, 09h
        call far [xms_entry]
        cmp ax, 1
        jne .no_memory
        mov [xms_handle], dx
        mov byte [xms_allocated], 1
        mov ah, 0Ch
        call far [xms_entry]
        cmp ax, 1
        jne .no_memory
        mov byte [xms_locked], 1
        mov [bi_image_base], bx
        mov [bi_image_base + 2], dx
        movzx eax, word [block_kib]
        shl eax, 10
        mov [bi_heap_end], eax

        ; Copy: each chunk read into the transfer buffer goes to the block.
        xor eax, eax
        mov [move_dst_off], eax
.copy:
        movzx eax, word [chunk]
        cmp eax, [img_left]
        jbe .whole
        mov eax, [img_left]
.whole:
        sub [img_left], eax
        inc eax
        and eax, ~1                     ; XMS moves even lengths
        jz .done
        mov [move_len], eax
        call move_to_block
        jne .bad
        mov eax, [move_len]
        add [move_dst_off], eax
        cmp dword [img_left], 0
        je .done
        call read_chunk
        jc .bad
        test ax, ax
        jnz .copy
.bad:
        mov si, msg_file
        jmp refuse
.no_memory:
        mov si, msg_memory
        jmp refuse
.done:
        mov bx, [file_handle]
        mov ah, 3Eh
        int 21h
        ret

; Moves move_len bytes from the transfer buffer's start to the XMS block at
; move_dst_off: ZF set when XMS did.
move_to_block:
        mov ax, [xms_handle]
        mov [move_dst_handle], ax
        mov word [move_src_handle], 0
        mov word [move_src_off], 0
        mov ax, [bi_transfer]
        mov [move_src_off + 2], ax
        mov si, move_block
        mov ah, 0Bh
        call far [xms_entry]
        cmp ax, 1
        ret

; Reads the image's next 16 KiB into the transfer buffer: AX and [chunk]
; the bytes read, the carry set on a failure.
read_chunk:
        mov bx, [file_handle]
        mov cx, TRANSFER_SIZE
        push ds
        mov ds, [bi_transfer]
        xor dx, dx
        mov ah, 3Fh
        int 21h
        pop ds
        jc .done
        mov [chunk], ax
.done:
        ret

; ---------------------------------------------------------------- vectors
; Saves INT 1Bh, 23h, 24h and the break flag, and installs the handlers.
take_vectors:
        mov ax, 3300h
        int 21h
        mov [saved_break], dl
        mov ax, 351Bh
        int 21h
        mov [saved_1b], bx
        mov [saved_1b + 2], es
        mov ax, 3523h
        int 21h
        mov [saved_23], bx
        mov [saved_23 + 2], es
        mov ax, 3524h
        int 21h
        mov [saved_24], bx
        mov [saved_24 + 2], es
        mov byte [vectors_taken], 1
install_vectors:
        mov ax, 3301h
        xor dl, dl
        int 21h
        mov dx, on_break
        mov ax, 251Bh
        int 21h
        mov dx, on_control_c
        mov ax, 2523h
        int 21h
        mov dx, on_critical
        mov ax, 2524h
        int 21h
        ret

; Gives back the vectors and the break flag as they were.
restore_vectors:
        cmp byte [vectors_taken], 0
        je .done
        mov dl, [saved_break]
        mov ax, 3301h
        int 21h
        push ds
        lds dx, [saved_1b]
        mov ax, 251Bh
        int 21h
        pop ds
        push ds
        lds dx, [saved_23]
        mov ax, 2523h
        int 21h
        pop ds
        push ds
        lds dx, [saved_24]
        mov ax, 2524h
        int 21h
        pop ds
.done:
        ret

; Ctrl+Break (INT 1Bh from the keyboard interrupt) only notes the break; the
; run acts on it.
on_break:
        mov byte [cs:bi_break], 1
        iret

; Ctrl+C is no break: DOS's INT 23h is answered with IRET, so that DOS goes
; on with the call it was in and the run never hears of it.
on_control_c:
        iret

; A critical error is noted and answered Fail.
on_critical:
        mov [cs:bi_crit_kind], ah
        push ax
        mov ax, di
        mov [cs:bi_crit_code], al
        pop ax
        mov byte [cs:bi_critical], 1
        mov al, 3
        iret

; ---------------------------------------------------------------- tables
; The GDT's bases and the IDT's gates, known only now.
build_tables:
        mov eax, [bi_image_base]
        mov di, gdt + SEL_CODE32
        call set_base
        mov di, gdt + SEL_DATA32
        call set_base
        movzx eax, word [stub_seg]
        shl eax, 4
        mov [stub_linear], eax
        mov di, gdt + SEL_STUB32
        call set_base
        mov di, gdt + SEL_STUB16
        call set_base
        mov di, gdt + SEL_STUBDATA
        call set_base
        add eax, gdt
        mov [gdt_desc + 2], eax
        mov eax, [stub_linear]
        add eax, idt
        mov [idt_desc + 2], eax
        mov eax, [stub_linear]
        add eax, boot_info
        mov [bi_linear], eax

        ; Gates: exceptions 00h-1Fh and IRQs 8-15 at 70h-77h.
        mov si, gate_targets
        mov di, idt
        mov cx, 32
        call set_gates
        mov di, idt + 70h * 8
        mov cx, 8
        call set_gates
        ret

; Writes the base in EAX into the descriptor at DI.
set_base:
        mov [di + 2], ax
        ror eax, 16
        mov [di + 4], al
        mov [di + 7], ah
        ror eax, 16
        ret

; CX interrupt gates at DI, their offsets read from the words at SI.
set_gates:
        lodsw
        mov [di], ax
        mov word [di + 2], SEL_STUB32
        mov word [di + 4], 8E00h        ; present 32-bit interrupt gate
        mov word [di + 6], 0
        add di, 8
        loop set_gates
        ret

; ---------------------------------------------------------------- switches
; Enters protected mode and the image for the first time through VCPI.
enter_by_vcpi:
        cli
        mov dword [sw_eip], enter_image.pm
        mov esi, [switch_linear]
        mov ax, 0DE0Ch
        int 67h

; Enters protected mode and the image for the first time.
enter_image:
        cli
        lgdt [gdt_desc]
        lidt [idt_desc]
        push dword 0                    ; no NT, no IF: the first IRETD is plain
        popfd
        mov eax, cr0
        or al, 1
        mov cr0, eax
        jmp dword SEL_STUB32:.pm
bits 32
.pm:
        mov ax, SEL_DATA32
        mov ds, ax
        mov es, ax
        mov fs, ax
        mov gs, ax
        mov ss, ax
        mov esp, [cs:img_stack]
        mov ebx, [cs:bi_linear]
        mov eax, [cs:bi_image_base]
        jmp far [cs:img_entry]

; The registers of the interrupted protected-mode code, saved on its stack
; (the segment registers as the last 16 bytes), and DS on the stub's data.
%macro save_state 0
        pushad
        push ds
        push es
        push fs
        push gs
        mov ax, SEL_STUBDATA
        mov ds, ax
%endmacro
%macro restore_state 0
        pop gs
        pop fs
        pop es
        pop ds
        popad
%endmacro

; The image's far call: does what boot info asks in real mode.
rm_call:
        pushfd
        cli
        save_state
        mov al, [bi_mode]
        mov [cur_mode], al
        call real_mode_service
        restore_state
        popfd
        retf

; A hardware interrupt in protected mode: run its real-mode handler.
; Entered with the vector pushed by the gate's stub.
irq_common:
        save_state
        mov al, [esp + 48]
        mov [reflect_vector], al
        mov byte [cur_mode], MODE_REFLECT
        call real_mode_service
        restore_state
        add esp, 4
        iretd

; A processor exception: stack [vector][error code][eip][cs][eflags].
exc_common:
        mov ax, SEL_STUBDATA
        mov ds, ax
        mov eax, [esp]
        mov [fault_vector], al
        mov eax, [esp + 8]
        mov [fault_eip], eax
        mov ax, SEL_STUBDATA
        mov ss, ax
        mov esp, fault_stack_top
        mov byte [cur_mode], MODE_FAULT
        call real_mode_service          ; does not come back

; Drops to real mode, serves bi_mode and comes back. DS is the stub's data,
; interrupts are off.
real_mode_service:
        mov [pm_esp], esp
        mov [pm_ss], ss
        cmp byte [vcpi_on], 0
        jne .to_v86
        jmp SEL_STUB16:.pm16
.to_v86:
        ; VCPI's switch, on a stack of the stub's, returns to .v86 through
        ; this frame as IRETD pops it into V86 mode: EIP, CS, EFLAGS, ESP,
        ; SS, ES, DS, FS, GS.
        mov ax, SEL_STUBDATA
        mov ss, ax
        mov esp, switch_stack_top
        movzx eax, word [stub_seg]
        push eax
        push eax
        push eax
        push eax
        push eax
        push dword rm_stack_top
        push dword 0
        push eax
        push dword .v86
        mov ax, 0DE0Ch
        call far [vcpi_entry]
bits 16
.pm16:
        mov ax, SEL_STUBDATA
        mov es, ax
        mov fs, ax
        mov gs, ax
        mov ss, ax
        mov eax, cr0
        and al, 0FEh
        mov cr0, eax
        jmp far [cs:rm_entry]
.rm:
        mov ax, cs
        mov ds, ax
        mov es, ax
        mov ss, ax
        mov sp, rm_stack_top
        lidt [ivt_desc]
        call serve
        cli
        lgdt [gdt_desc]                 ; a program run through EXEC may have had its own
        lidt [idt_desc]
        push dword 0
        popfd
        mov eax, cr0
        or al, 1
        mov cr0, eax
        jmp dword SEL_STUB32:.back
.v86:
        call serve
        cli
        ; The switch loads TR: the task marked not busy again, as it was.
        and byte [gdt + SEL_TSS + 5], 0FDh
        mov dword [sw_eip], .back
        mov esi, [switch_linear]
        mov ax, 0DE0Ch
        int 67h
bits 32
.back:
        mov ax, SEL_STUBDATA
        mov ds, ax
        lss esp, [pm_esp]
        ret
bits 16

; The real-mode side of a service.
serve:
        mov al, [cur_mode]
        cmp al, MODE_INTERRUPT
        je serve_interrupt
        cmp al, MODE_REFLECT
        je serve_reflect
        cmp al, MODE_EXEC
        je serve_exec
        cmp al, MODE_FAULT
        je serve_fault
        cmp al, MODE_OVERFLOW
        je serve_overflow
        jmp exit_to_dos

; INT bi_vector with the registers of bi_regs, which get its results.
serve_interrupt:
        movzx bx, byte [bi_vector]
        call vector_target
        mov eax, [r_eax]
        mov ebx, [r_ebx]
        mov ecx, [r_ecx]
        mov edx, [r_edx]
        mov esi, [r_esi]
        mov edi, [r_edi]
        mov ebp, [r_ebp]
        mov es, [r_es]
        mov ds, [r_ds]
        pushf
        call far [cs:int_target]
        pushf
        mov [cs:r_eax], eax
        mov [cs:r_ebx], ebx
        mov [cs:r_ecx], ecx
        mov [cs:r_edx], edx
        mov [cs:r_esi], esi
        mov [cs:r_edi], edi
        mov [cs:r_ebp], ebp
        mov [cs:r_ds], ds
        mov [cs:r_es], es
        pop word [cs:r_flags]
        mov ax, cs
        mov ds, ax
        mov es, ax
        ret

; A hardware interrupt's real-mode handler, registers as they are.
serve_reflect:
        movzx bx, byte [reflect_vector]
        call vector_target
        pushf
        call far [int_target]
        ret

; int_target := the real-mode vector BL.
vector_target:
        shl bx, 2
        push es
        xor ax, ax
        mov es, ax
        mov eax, [es:bx]
        pop es
        mov [int_target], eax
        ret

; EXEC of the ASCIIZ path at the transfer buffer's start, with the command
; tail at offset 200h (length byte and CR already there), the machine
; handed back as DOS had it meanwhile.
serve_exec:
        call restore_vectors
        mov ah, 06h                     ; A20 as it was
        call far [xms_entry]
        mov ax, [bi_transfer]
        mov [exec_tail + 2], ax
        mov ax, [psp_seg]
        mov [exec_fcb1 + 2], ax
        mov [exec_fcb2 + 2], ax
        push ds
        mov [exec_ss], ss
        mov [exec_sp], sp
        push cs
        pop es
        mov bx, exec_block
        mov ds, [bi_transfer]
        xor dx, dx
        mov ax, 4B00h
        int 21h
        cli
        mov ss, [cs:exec_ss]            ; DOS 2 loses SS:SP
        mov sp, [cs:exec_sp]
        sti
        pop ds
        jc .error
        mov ah, 4Dh
        int 21h
        xor ah, ah
        mov [r_eax], eax
        mov word [r_flags], 0
        jmp .back
.error:
        movzx eax, ax
        mov [r_eax], eax
        mov word [r_flags], 1
.back:
        mov ah, 05h
        call far [xms_entry]
        call install_vectors
        ret

; A processor fault: one line, everything given back, errorlevel 255.
serve_fault:
        mov al, [fault_vector]
        mov di, msg_fault_vector
        mov cx, 2
        call put_hex
        mov eax, [fault_eip]
        mov di, msg_fault_eip
        mov cx, 8
        call put_hex
        mov si, msg_fault
        call write_line
        mov byte [bi_exit_code], 255
        jmp exit_to_dos

; The stack reached its limit: one line, everything given back, as a fault.
serve_overflow:
        mov eax, [r_eax]
        mov di, msg_overflow_eip
        mov cx, 8
        call put_hex
        mov si, msg_overflow
        call write_line
        mov byte [bi_exit_code], 255
        jmp exit_to_dos

; Writes the low CX hex digits of EAX at DI.
put_hex:
        add di, cx
.digit:
        dec di
        mov bl, al
        and bx, 0Fh
        mov bl, [hex_digits + bx]
        mov [di], bl
        shr eax, 4
        loop .digit
        ret

; Gives back the vectors, the break flag, the XMS block and A20, and ends
; with bi_exit_code.
exit_to_dos:
        sti
        call restore_vectors
        cmp byte [xms_locked], 0
        je .unlocked
        mov dx, [xms_handle]
        mov ah, 0Dh
        call far [xms_entry]
.unlocked:
        cmp byte [xms_allocated], 0
        je .freed
        mov dx, [xms_handle]
        mov ah, 0Ah
        call far [xms_entry]
.freed:
        cmp byte [a20_on], 0
        je .a20
        mov ah, 06h
        call far [xms_entry]
.a20:
        mov al, [bi_exit_code]
        mov ah, 4Ch
        int 21h

; ---------------------------------------------------------------- gates
; The 32-bit entries of the IDT. Exceptions without an error code push a
; zero so that every fault has one frame. Vectors 08h-0Fh are also IRQs 0-7,
; which DOS's interrupt controller delivers there: the controller's
; in-service register tells them apart (an exception leaves it clear).
bits 32
%macro exception 1
gate_%1:
        push dword 0
        push dword %1
        jmp exc_common
%endmacro
%macro exception_code 1
gate_%1:
        push dword %1
        jmp exc_common
%endmacro
%macro shared 2             ; vector, 1 when the exception has an error code
gate_%1:
        push eax
        mov al, 0Bh
        out 20h, al
        in al, 20h
        test al, 1 << (%1 - 8)
        pop eax
        jnz .irq
%if %2 == 0
        push dword 0
%endif
        push dword %1
        jmp exc_common
.irq:
        push dword %1
        jmp irq_common
%endmacro
%macro irq 1
gate_%1:
        push dword %1
        jmp irq_common
%endmacro

%assign v 0
%rep 8
exception v
%assign v v + 1
%endrep
shared 8, 1
shared 9, 0
shared 10, 1
shared 11, 1
shared 12, 1
shared 13, 1
shared 14, 1
irq 15                      ; reserved as an exception: always IRQ 7
exception 16
exception_code 17
%assign v 18
%rep 14
exception v
%assign v v + 1
%endrep
%assign v 70h
%rep 8
irq v
%assign v v + 1
%endrep
bits 16

gate_targets:
%assign v 0
%rep 32
        dw gate_ %+ v
%assign v v + 1
%endrep
%assign v 70h
%rep 8
        dw gate_ %+ v
%assign v v + 1
%endrep

; ---------------------------------------------------------------- data
align 8
gdt:
        dq 0
        dw 0FFFFh, 0, 9A00h, 00CFh      ; code32: 4 GiB, 32-bit
        dw 0FFFFh, 0, 9200h, 00CFh      ; data32: 4 GiB, 32-bit
        dw 0FFFFh, 0, 9A00h, 0040h      ; stub32: 64 KiB, 32-bit
        dw 0FFFFh, 0, 9A00h, 0000h      ; stub16: 64 KiB, 16-bit
        dw 0FFFFh, 0, 9200h, 0000h      ; stubdata: 64 KiB, 16-bit
        dw TSS_SIZE - 1, 0, 8900h, 0    ; tss: a 32-bit task, base set then
        times 3 dq 0                    ; the VCPI server's, from DE01h
gdt_end:
gdt_desc        dw gdt_end - gdt - 1
                dd 0
idt_desc        dw IDT_GATES * 8 - 1
                dd 0
ivt_desc        dw 3FFh
                dd 0
rm_entry        dw real_mode_service.rm
stub_seg        dw 0
img_entry       dd 0
                dw SEL_CODE32
img_stack       dd 0
img_left        dd 0
bi_linear       dd 0
stub_linear     dd 0
want_min        dd 0
want_max        dd 0
pm_esp          dd 0
pm_ss           dw 0
psp_seg         dw 0
file_handle     dw 0
chunk           dw 0
block_kib       dw 0
xms_entry       dd 0
xms_handle      dw 0
xms_allocated   db 0
xms_locked      db 0
a20_on          db 0
vcpi_on         db 0                    ; protected mode through VCPI
vcpi_entry      dd 0                    ; the server's protected-mode entry
                dw SEL_VCPI
switch_linear   dd 0
switch_struct:                          ; what DE0Ch in V86 mode reads
sw_cr3          dd 0
sw_gdtr         dd 0
sw_idtr         dd 0
sw_ldtr         dw 0
sw_tr           dw SEL_TSS
sw_eip          dd 0
sw_cs           dw SEL_STUB32
tables_phys     dd 0                    ; the page directory, then the tables
pde_first       dw 0
extra_tables    dw 0
vectors_taken   db 0
saved_break     db 0
reflect_vector  db 0
cur_mode        db 0                    ; the service under way
fault_vector    db 0
                db 0
fault_eip       dd 0
int_target      dd 0
saved_1b        dd 0
saved_23        dd 0
saved_24        dd 0
exec_ss         dw 0
exec_sp         dw 0
move_block:
move_len        dd 0
move_src_handle dw 0
move_src_off    dd 0
move_dst_handle dw 0
move_dst_off    dd 0
exec_block:
                dw 0                    ; the environment: the caller's
exec_tail       dw 200h, 0
exec_fcb1       dw 5Ch, 0
exec_fcb2       dw 6Ch, 0
hex_digits      db '0123456789ABCDEF'
emm_name        db 'EMMXXXX0'

msg_r6004       db 13, 10, 'run-time error ', 'R6004', 13, 10, '- MS-DOS 2.10 or later required'
msg_r6004_len   equ $ - msg_r6004
msg_dos3        db 'TOLVARN: this build needs DOS 3.0 or later', 13, 10, 0
msg_386         db 'TOLVARN: this build needs a 386 or later processor', 13, 10, 0
msg_v86         db 'TOLVARN: cannot run in virtual 8086 mode without VCPI (a DPMI host)', 13, 10, 0
msg_pic         db 'TOLVARN: cannot run with the interrupt controller remapped (VCPI)', 13, 10, 0
msg_xms         db 'TOLVARN: this build needs an XMS driver (HIMEM.SYS)', 13, 10, 0
msg_memory      db 'TOLVARN: not enough extended memory', 13, 10, 0
msg_file        db 'TOLVARN: cannot read its own program file', 13, 10, 0
msg_fault       db 'TOLVARN: processor fault '
msg_fault_vector db '00 at '
msg_fault_eip   db '00000000', 13, 10, 0
msg_overflow    db 'TOLVARN: stack overflow at '
msg_overflow_eip db '00000000', 13, 10, 0

module_end:
module_size     equ module_end - file_start
image_offset    equ module_size

; ---------------------------------------------------------------- bss
; Beyond the file: DOS provides it through the header's minimum.
absolute module_end
                alignb 16
transfer_buffer resb TRANSFER_SIZE
                alignb 16
idt             resb IDT_GATES * 8
fault_stack     resb FAULT_STACK
fault_stack_top:
switch_stack    resb SWITCH_STACK
switch_stack_top:
tss             resb TSS_SIZE
rm_stack        resb RM_STACK_SIZE
rm_stack_top:
bss_end:
