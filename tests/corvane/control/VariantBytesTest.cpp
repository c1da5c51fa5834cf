/*
 * Checks the two conversions between a CSerial payload and a Variant holding a byte array:
 * BytesToVariant copies the unread bytes into a new array, VariantToBytes appends an array's bytes
 * to a payload. Arrays are built and read through small helpers, so one conversion is not tested
 * with the other. SetSafeArrayFailure makes a chosen array operation fail until it is set back to
 * RESULT_OK, and the lock count cLocks shows whether a conversion gave its lock back.
 */
#include "corvane/control/VariantBytes.h"
#include "corvane/payload/Serial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace automation;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// UnreadData() may be null, and then the result is empty. Reading this way consumes nothing, so it
// can be called before and after a conversion.
Bytes Unread(const CSerial& s)
{
    return s.UnreadData() ? Bytes(s.UnreadData(), s.UnreadData() + s.UnreadCount()) : Bytes{};
}

// Reads the elements without taking a lock, so cLocks stays as the conversion left it. It needs a
// byte array, where the element count is also the byte count.
Bytes ArrayBytes(const Variant& v)
{
    return Bytes(v.parray->pvData, v.parray->pvData + v.parray->cElements);
}

// The caller owns the array and has to free it with VariantClear, which is why vt is set along
// with the pointer. An empty list gives an array of zero elements, not a null pointer.
Variant ByteArray(const Bytes& bytes)
{
    Variant v;
    const SafeArrayBound bound{static_cast<std::uint32_t>(bytes.size()), 0};
    v.parray = SafeArrayCreate(VT_UI1, 1, &bound);
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        v.parray->pvData[i] = bytes[i];
    }
    v.vt = VT_BYTE_ARRAY;
    return v;
}

// Every array failure set by a test is undone after it.
class VariantBytesTest : public testing::Test
{
protected:
    // Runs even when an ASSERT leaves the test early, so a failure still in force cannot reach the
    // next test.
    ~VariantBytesTest() override
    {
        for (const SafeArrayOp op :
             {SafeArrayOp::Create, SafeArrayOp::AccessData, SafeArrayOp::UnaccessData,
              SafeArrayOp::GetLBound, SafeArrayOp::GetUBound})
        {
            SetSafeArrayFailure(op, RESULT_OK);
        }
    }
};

TEST_F(VariantBytesTest, PayloadBecomesAByteArrayWithoutBeingConsumed)
{
    struct Case
    {
        const char* name;
        Bytes written;
        std::uint32_t read; // bytes read before the conversion
    };
    // The second case leaves 20 00 FF after one byte is read, and the third leaves 900 of 5000
    // bytes. Only these unread bytes belong in the array.
    const Case cases[] = {
        {"empty payload gives zero elements", {}, 0},
        {"unread bytes only", {0x10, 0x20, 0x00, 0xFF}, 1},
        {"bytes behind a compaction", Bytes(5000, 0x5A), 4100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSerial payload;
        // The data() of an empty vector may be null, so the append is skipped for it.
        if (!c.written.empty())
        {
            payload.AppendBuffer(c.written.data(), static_cast<std::uint32_t>(c.written.size()));
        }
        payload.DeleteBuffer(c.read);
        const Bytes before = Unread(payload);
        const std::uint32_t offset = payload.Offset();

        Variant v;
        ASSERT_EQ(BytesToVariant(payload, v), 0);
        ASSERT_EQ(v.vt, VT_BYTE_ARRAY);
        // Start values that no case expects, so a bound that was not written shows up. The upper
        // bound is the count less one: 2 for three bytes and -1 for none.
        std::int32_t lower = -1, upper = 0;
        EXPECT_EQ(SafeArrayGetLBound(v.parray, 1, &lower), RESULT_OK);
        EXPECT_EQ(SafeArrayGetUBound(v.parray, 1, &upper), RESULT_OK);
        EXPECT_EQ(lower, 0);
        EXPECT_EQ(upper, static_cast<std::int32_t>(before.size()) - 1);
        EXPECT_EQ(ArrayBytes(v), before);
        EXPECT_EQ(Unread(payload), before);
        EXPECT_EQ(payload.Offset(), offset);
        // A lock left behind would make the VariantClear below fail.
        EXPECT_EQ(v.parray->cLocks, 0u);
        EXPECT_EQ(VariantClear(&v), RESULT_OK);
        EXPECT_EQ(v.vt, VT_EMPTY);
    }
}

// The type has to be exactly a byte array by value; everything else counts as no data and still
// returns 0.
TEST_F(VariantBytesTest, OnlyAByteArrayAppendsBytes)
{
    Variant text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString("站点");
    Variant array = ByteArray({0xAA, 0x00, 0xBB});
    Variant byRef;
    byRef.vt = VT_BYREF | VT_BYTE_ARRAY;
    // Points at the array variable's own pointer and owns nothing, so byRef is left out of the
    // clearing at the end.
    byRef.pparray = &array.parray;
    Variant emptyArray = ByteArray({});
    Variant empty;

    struct Case
    {
        const char* name;
        const Variant* pIn;
        Bytes appended;
    };
    const Case cases[] = {
        {"null pointer", nullptr, {}},
        {"empty variant", &empty, {}},
        {"text", &text, {}},
        {"by-reference byte array", &byRef, {}},
        {"zero-element byte array", &emptyArray, {}},
        {"byte array", &array, {0xAA, 0x00, 0xBB}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSerial reply;
        // A byte already in the reply shows that the conversion appends and does not replace.
        reply << std::uint8_t(0x01);
        // A plain copy that shares the string or array with the original. It serves only for
        // comparison, and clearing it would free them a second time.
        const Variant copy = c.pIn ? *c.pIn : Variant{};
        EXPECT_EQ(VariantToBytes(c.pIn, reply), 0);
        Bytes expected{0x01};
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(Unread(reply), expected);
        if (c.pIn != nullptr)
        {
            EXPECT_EQ(c.pIn->vt, copy.vt) << "the variant stays as it is";
            EXPECT_EQ(c.pIn->ullBits, copy.ullBits);
        }
    }
    EXPECT_EQ(array.parray->cLocks, 0u);
    for (Variant* v : {&text, &array, &emptyArray})
    {
        EXPECT_EQ(VariantClear(v), RESULT_OK);
    }
}

// Either direction returns -1 when one array operation fails, and leaves the variant empty, the
// payload as it was and the input array unlocked.
TEST_F(VariantBytesTest, EachArrayFailureGivesMinusOneAndItsDiagnostic)
{
    struct Case
    {
        const char* name;
        SafeArrayOp op;
        ResultCode code;
        bool bToVariant; // BytesToVariant, else VariantToBytes
        std::string printed;
    };
    // The texts are compared exactly: only the create message has no code and no line break. Codes
    // are printed as signed decimals, so RESULT_INVALID_ARG appears as -2147024809.
    const Case cases[] = {
        {"create", SafeArrayOp::Create, RESULT_OUT_OF_MEMORY, true,
         "错误：SafeArrayCreate函数返回NULL"},
        {"lock for the payload", SafeArrayOp::AccessData, RESULT_INVALID_ARG, true,
         "错误：SafeArrayAccessData调用获取pvarRespData返回出错 RetCode=-2147024809\n"},
        {"lower bound", SafeArrayOp::GetLBound, RESULT_BAD_INDEX, false,
         "错误：SafeArrayGetLBound调用返回出错 RetCode=-2147352565\n"},
        {"upper bound", SafeArrayOp::GetUBound, -5, false,
         "错误：SafeArrayGetUBound调用返回出错 RetCode=-5\n"},
        {"lock for the reply", SafeArrayOp::AccessData, RESULT_UNEXPECTED, false,
         "错误：SafeArrayAccessData调用获取varCmdData返回出错 RetCode=-2147418113\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built before the failure is set, since the create case would otherwise already fail in
        // the helper.
        Variant array = ByteArray({1, 2, 3});
        CSerial buffer;
        buffer << "ab";
        SetSafeArrayFailure(c.op, c.code);
        testing::internal::CaptureStdout();
        Variant out;
        const int result =
            c.bToVariant ? BytesToVariant(buffer, out) : VariantToBytes(&array, buffer);
        const std::string printed = testing::internal::GetCapturedStdout();
        // Lifted before the checks and the clearing, so these work on arrays that behave normally.
        SetSafeArrayFailure(c.op, RESULT_OK);

        EXPECT_EQ(result, -1);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(out.vt, VT_EMPTY) << "nothing is stored in the variant";
        EXPECT_EQ(Unread(buffer), Bytes({'a', 'b', 0})) << "nothing is appended or consumed";
        EXPECT_EQ(array.parray->cLocks, 0u);
        EXPECT_EQ(VariantClear(&array), RESULT_OK);
    }
}

// Once the bytes are copied, a failed unlock changes neither the result nor the output: 0 is
// returned, nothing is printed and the array is complete.
TEST_F(VariantBytesTest, AnUnlockFailureIsNotLookedAt)
{
    CSerial payload;
    payload << "ok";
    SetSafeArrayFailure(SafeArrayOp::UnaccessData, RESULT_UNEXPECTED);
    testing::internal::CaptureStdout();
    Variant v;
    EXPECT_EQ(BytesToVariant(payload, v), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(v.vt, VT_BYTE_ARRAY);
    EXPECT_EQ(ArrayBytes(v), Bytes({'o', 'k', 0}));
    // Still locked: it cannot be freed until it is unlocked.
    EXPECT_EQ(VariantClear(&v), RESULT_ARRAY_LOCKED);
    // The failure has to be lifted first, or this unlock would fail too. Only with the lock
    // released can the array be freed.
    SetSafeArrayFailure(SafeArrayOp::UnaccessData, RESULT_OK);
    EXPECT_EQ(SafeArrayUnaccessData(v.parray), RESULT_OK);
    EXPECT_EQ(VariantClear(&v), RESULT_OK);
}

} // namespace
