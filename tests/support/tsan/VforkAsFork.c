// Preloaded into the ThreadSanitizer test run only.
//
// Qt starts a child process with clone(CLONE_VM | CLONE_VFORK): the child runs in
// the parent's memory until it execs. The sanitizer's clone interceptor treats the
// child as a forked process and, when the parent has more than one thread, marks
// the runtime "after a multi-threaded fork" and turns off checking for the calling
// thread. In shared memory that mark lands in the parent, which then stops checking
// its main thread and dies at its next pthread_create. Dropping the two flags gives
// the child a copy of the memory, as fork() does; the parent no longer waits for
// the exec, which the toolkit learns through its own pipe either way.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/types.h>

typedef int (*CloneFn)(int (*)(void*), void*, int, void*, ...);

int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    static CloneFn next;
    if (next == 0)
    {
        next = (CloneFn)dlsym(RTLD_NEXT, "clone");
    }
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    if ((flags & CLONE_THREAD) == 0 &&
        (flags & (CLONE_VM | CLONE_VFORK)) == (CLONE_VM | CLONE_VFORK))
    {
        flags &= ~(CLONE_VM | CLONE_VFORK);
    }
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
