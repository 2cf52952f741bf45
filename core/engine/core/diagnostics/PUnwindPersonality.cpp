// Wine's exception dispatcher reads the unwind data of our frames and takes the C++ personality
// routine it names for a Windows frame handler. Called so (other arguments, other calling
// convention), the routine answers 3, which the dispatcher reads as a collided unwind: it then
// faults itself, again and again until the stack is gone, and the fault never reaches the guard
// at the top of its thread. Every program is linked with this routine in the personality's place
// (-Wl,--wrap=__gxx_personality_v0, see CMakeLists.txt): a call from the C++ unwinder (version 1
// first, and the exception's class both as third argument and first word of the exception
// object) goes on to the real routine; any other call is the dispatcher's, which hears
// "continue the search" (1) and walks on to the next frame.
asm(R"(
    .text
    .globl __wrap___gxx_personality_v0
    .type __wrap___gxx_personality_v0, @function
__wrap___gxx_personality_v0:
    .cfi_startproc
    cmpl $1, %edi
    jne 1f
    cmpq %rdx, (%rcx)
    jne 1f
    jmp __real___gxx_personality_v0@PLT
1:
    movl $1, %eax
    ret
    .cfi_endproc
    .size __wrap___gxx_personality_v0, .-__wrap___gxx_personality_v0
)");
