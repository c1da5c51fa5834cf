#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

// Calls into a foreign library whose calling convention is not declared. On 32-bit
// Windows a library's functions either remove their arguments from the stack
// themselves (stdcall, WINAPI) or leave that to the caller (cdecl); a call made the
// wrong way corrupts the stack. Every call goes through one thunk that keeps the
// stack pointer in a callee-saved register and restores it after the call, so either
// kind works, and that reports how far the callee moved it. Where the platform has
// one convention, the call is a plain typed call.

using ForeignWord = std::uintptr_t;

enum class CallConvention : std::int32_t
{
    Unknown = -1,
    Cdecl = 0,
    Stdcall = 1,
};

// "cdecl", "stdcall", or "unknown".
const char* ConventionName(CallConvention convention);
// The convention that "cdecl" or "stdcall" names (any letter case); Unknown for any
// other text.
CallConvention ConventionFromText(const std::string& text);

// Calls `function` with the words turned back into its declared argument types.
using ForeignTypedCall = ForeignWord (*)(void* function, const ForeignWord* words);

struct ForeignCallOutcome
{
    ForeignWord result;
    // Bytes of arguments that the callee removed from the stack; -1 where the
    // platform has a single convention and cannot tell.
    int calleePopped;
};

// One call of `function` with `count` one-word arguments.
ForeignCallOutcome CallForeign(void* function, const ForeignWord* words, int count,
                               ForeignTypedCall typed);

// Whether the platform's C functions come in more than one calling convention.
extern const bool kConventionsDiffer;

// The convention that the pops of one call show: none popped is cdecl, all of its
// arguments stdcall; anything else (or a call without arguments, or a platform that
// cannot tell) shows nothing.
CallConvention ConventionFromPops(int calleePopped, int argumentBytes);

// The real callback behind the entry that the library is given, and how that entry
// returns. Read by the entry on the library's threads; laid out for it.
struct ForeignCallbackRecord
{
    using Handler = int (*)(void* user, const char* first, const char* second);

    // Nonzero: the entry removes its three arguments on return (stdcall).
    std::atomic<std::int32_t> calleeCleans{0};
    Handler handler = nullptr;
    void* user = nullptr;
};

// The callback and user value to register with the library so that its calls with
// (user value, text, text) reach record.handler(record.user, ...) and return as
// record.calleeCleans says: on 32-bit Windows an entry of its own with the record as
// its user value, elsewhere the handler and its user value themselves.
struct ForeignCallbackPair
{
    ForeignCallbackRecord::Handler entry;
    void* user;
};
ForeignCallbackPair ForeignCallbackFor(ForeignCallbackRecord& record);

// One binding of a foreign library: the convention that its names or calls showed,
// and the record of its callback, whose way of returning follows that convention
// unless it is forced. Lives as long as the library is bound.
class ForeignBinding
{
public:
    // Told once per binding when the convention is first known: the convention, the
    // name that showed it, and whether the name's decoration showed it (else a call).
    using Report = std::function<void(CallConvention, const std::string& name, bool fromName)>;

    // A new binding: nothing known; the callback returns as `forced` says, or as cdecl
    // until the convention is known when it is Unknown.
    void Reset(CallConvention forced);
    // A decorated export name showed the convention.
    void LearnFromName(CallConvention convention, const std::string& name);
    // A call of `name` with arguments returned having popped `calleePopped` bytes.
    void Saw(const char* name, int calleePopped, int argumentBytes);

    CallConvention Learned() const;
    CallConvention Forced() const { return m_forced; }
    ForeignCallbackRecord& Callback() { return m_callback; }

    Report m_report;
    // Told once per binding of the first call whose callee removed a number of bytes
    // that fits neither convention (its arguments are not the ones passed): the name,
    // the bytes removed and the bytes passed. The thunk has set the stack right.
    std::function<void(const std::string& name, int popped, int argumentBytes)> m_oddPops;

private:
    void Learn(CallConvention convention, const std::string& name, bool fromName);

    ForeignCallbackRecord m_callback;
    std::atomic<std::int32_t> m_learned{static_cast<std::int32_t>(CallConvention::Unknown)};
    CallConvention m_forced = CallConvention::Unknown;
    std::atomic<bool> m_oddPopsTold{false};
};

template <typename Signature> class ForeignFunction;

// A function of a foreign library with int result, called like a plain function
// pointer (f(args), f == nullptr, if (f)) but through CallForeign. Every argument
// fits one word (integers and pointers).
template <typename... Args> class ForeignFunction<int(Args...)>
{
public:
    using Typed = int (*)(Args...);
    static constexpr int kArgumentCount = static_cast<int>(sizeof...(Args));
    static constexpr int kArgumentBytes = kArgumentCount * static_cast<int>(sizeof(ForeignWord));

    ForeignFunction() = default;
    ForeignFunction(std::nullptr_t) {}
    // One of the program's own functions (the default convention), as tests bind.
    ForeignFunction(Typed typed) : m_address(reinterpret_cast<void*>(typed)) {}

    // The library's export `name` at `address`; its calls tell `binding` what they show.
    void Bind(void* address, ForeignBinding* binding, const char* name)
    {
        m_address = address;
        m_binding = binding;
        m_name = name;
    }

    explicit operator bool() const { return m_address != nullptr; }
    friend bool operator==(const ForeignFunction& function, std::nullptr_t)
    {
        return function.m_address == nullptr;
    }

    int operator()(Args... args) const
    {
        const ForeignWord words[sizeof...(Args) + 1] = {ToWord(args)..., 0};
        const ForeignCallOutcome outcome =
            CallForeign(m_address, words, static_cast<int>(sizeof...(Args)), &TypedCall);
        if (m_binding != nullptr && sizeof...(Args) > 0)
        {
            m_binding->Saw(m_name, outcome.calleePopped, kArgumentBytes);
        }
        return static_cast<int>(outcome.result);
    }

private:
    template <typename T> static ForeignWord ToWord(T value)
    {
        if constexpr (std::is_pointer_v<T>)
        {
            return reinterpret_cast<ForeignWord>(value);
        }
        else
        {
            return static_cast<ForeignWord>(value);
        }
    }

    template <typename T> static T FromWord(ForeignWord word)
    {
        if constexpr (std::is_pointer_v<T>)
        {
            return reinterpret_cast<T>(word);
        }
        else
        {
            return static_cast<T>(word);
        }
    }

    template <std::size_t... I>
    static ForeignWord TypedCallOf(void* function, const ForeignWord* words,
                                   std::index_sequence<I...>)
    {
        static_cast<void>(words);
        return static_cast<ForeignWord>(
            reinterpret_cast<Typed>(function)(FromWord<Args>(words[I])...));
    }

    static ForeignWord TypedCall(void* function, const ForeignWord* words)
    {
        return TypedCallOf(function, words, std::index_sequence_for<Args...>{});
    }

    void* m_address = nullptr;
    ForeignBinding* m_binding = nullptr;
    const char* m_name = "";
};
