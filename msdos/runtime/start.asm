; The image's entry and its header, and the far call into the loader.
; The loader enters with interrupts off, CS and DS/ES/SS on the image's
; block (image addresses start at 0), ESP at the stack's top, EAX the
; block's linear address and EBX the loader's boot info, linear.

bits 32

HEAP_MIN_KIB    equ 2048        ; the summary's largest block needs about 1 MiB
HEAP_MAX_KIB    equ 16384

extern dosrt_start
extern __bss_start, __bss_end, __image_file_end, __image_mem_end, __stack_top, __stack_limit

; The prologues of -fsplit-stack read the stack's limit at GS:30h; GS is the
; image's data segment, so it is the header's word at 30h.
STACK_LIMIT_AT  equ 30h

section .image_header progbits alloc noexec nowrite align=4
image_header:
        dd 'TVIM'
        dd _start
        dd __image_file_end
        dd __image_mem_end
        dd __stack_top
        dd HEAP_MIN_KIB
        dd HEAP_MAX_KIB
        times STACK_LIMIT_AT - ($ - image_header) db 0
        dd __stack_limit

section .text

global _start
_start:
        cld
        mov edx, eax
        mov edi, __bss_start
        mov ecx, __bss_end
        sub ecx, edi
        xor eax, eax
        rep stosb
        sub ebx, edx                    ; the boot info as the image sees it
        push edx
        push ebx
        sti
        call dosrt_start                ; does not return
.halt:
        hlt
        jmp .halt

; void dosrt_service(volatile void* boot): the loader's real-mode service
; that the boot info's mode names; its first six bytes are the far pointer.
global dosrt_service
dosrt_service:
        mov eax, [esp + 4]
        call far [eax]
        ret

section .note.GNU-stack noalloc noexec nowrite progbits
