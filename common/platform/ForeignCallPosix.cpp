#include "common/platform/ForeignCall.h"

// One calling convention for C functions: a plain typed call, and the callback
// registered as it is.

const bool kConventionsDiffer = false;

ForeignCallOutcome CallForeign(void* function, const ForeignWord* words, int,
                               ForeignTypedCall typed)
{
    return {typed(function, words), -1};
}

ForeignCallbackPair ForeignCallbackFor(ForeignCallbackRecord& record)
{
    return {record.handler, record.user};
}
