#include "common/platform/ForeignCall.h"

#include <cstddef>
#include <type_traits>

// 32-bit Windows: a library's functions may be cdecl or stdcall, and nothing in a
// function's address tells which. The thunk below calls either safely and measures
// which it was; the callback entry returns as the record says.

const bool kConventionsDiffer = true;

extern "C"
{
    // Calls function(words[0], ..., words[count - 1]) with the arguments on a 16-byte
    // boundary, keeps the stack pointer before the call in %esi (callee-saved in
    // either convention) and the frame in %ebp, stores in *popped how many bytes the
    // callee removed, and restores the stack from %ebp whatever the callee did.
    ForeignWord ForeignCallThunk(void* function, const ForeignWord* words, int count, int* popped);

    // The callback the library is given, with a ForeignCallbackRecord as its user
    // value: calls record->handler(record->user, first, second) on an aligned stack
    // and returns with "ret" or, when record->calleeCleans is set, "ret $12".
    int ForeignCallbackEntry(void* record, const char* first, const char* second);
}

static_assert(sizeof(void*) == 4, "the thunk is written for i686");
static_assert(std::is_standard_layout_v<ForeignCallbackRecord>);
static_assert(offsetof(ForeignCallbackRecord, calleeCleans) == 0);
static_assert(offsetof(ForeignCallbackRecord, handler) == 4);
static_assert(offsetof(ForeignCallbackRecord, user) == 8);
static_assert(sizeof(std::atomic<std::int32_t>) == 4);

asm(R"(
    .text
    .p2align 4
    .globl _ForeignCallThunk
    .def _ForeignCallThunk; .scl 2; .type 32; .endef
_ForeignCallThunk:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 16(%ebp), %ecx
    movl 12(%ebp), %edx
    leal 0(,%ecx,4), %eax
    subl %eax, %esp
    andl $-16, %esp
    xorl %ebx, %ebx
1:
    cmpl %ecx, %ebx
    jge 2f
    movl (%edx,%ebx,4), %eax
    movl %eax, (%esp,%ebx,4)
    incl %ebx
    jmp 1b
2:
    movl %esp, %esi
    call *8(%ebp)
    movl %esp, %ecx
    subl %esi, %ecx
    movl 20(%ebp), %edx
    movl %ecx, (%edx)
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

    .p2align 4
    .globl _ForeignCallbackEntry
    .def _ForeignCallbackEntry; .scl 2; .type 32; .endef
_ForeignCallbackEntry:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    movl 8(%ebp), %ebx
    xorl %eax, %eax
    movl 4(%ebx), %ecx
    testl %ecx, %ecx
    jz 3f
    andl $-16, %esp
    subl $4, %esp
    pushl 16(%ebp)
    pushl 12(%ebp)
    pushl 8(%ebx)
    call *%ecx
3:
    movl (%ebx), %ecx
    movl -4(%ebp), %ebx
    movl %ebp, %esp
    popl %ebp
    testl %ecx, %ecx
    jnz 4f
    ret
4:
    ret $12
)");

ForeignCallOutcome CallForeign(void* function, const ForeignWord* words, int count,
                               ForeignTypedCall)
{
    int popped = 0;
    const ForeignWord result = ForeignCallThunk(function, words, count, &popped);
    return {result, popped};
}

ForeignCallbackPair ForeignCallbackFor(ForeignCallbackRecord& record)
{
    return {&ForeignCallbackEntry, &record};
}
