// The program's variants to and from the system's, at the COM host's boundary.

#include "common/com/ComVariant.h"

#include <gtest/gtest.h>

#include <oleauto.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// A system byte array with these bytes and this lower bound.
VARIANT SystemBytes(const Bytes& bytes, LONG lowerBound = 0)
{
    // The element count comes first and the lower bound second: three bytes with lowerBound 5 get
    // the indices 5 to 7.
    SAFEARRAYBOUND bound{static_cast<ULONG>(bytes.size()), lowerBound};
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_UI1;
    value.parray = SafeArrayCreate(VT_UI1, 1, &bound);
    void* pData = nullptr;
    // The pointer is that of the first element whatever the lower bound is, so the copy needs no
    // shift. The lock taken here has to be released again before the array can be destroyed.
    SafeArrayAccessData(value.parray, &pData);
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(pData));
    SafeArrayUnaccessData(value.parray);
    // The caller owns the array in the returned variant and frees it with VariantClear.
    return value;
}

// The counterpart on the program's side, with lower bound 0; the caller frees it with
// automation::VariantClear.
automation::Variant ProgramBytes(const Bytes& bytes)
{
    const automation::SafeArrayBound bound{static_cast<std::uint32_t>(bytes.size()), 0};
    automation::Variant value;
    value.vt = automation::VT_BYTE_ARRAY;
    value.parray = automation::SafeArrayCreate(automation::VT_UI1, 1, &bound);
    std::copy(bytes.begin(), bytes.end(), value.parray->pvData);
    return value;
}

// The variant must hold an array, since parray is followed at once. The bytes are copied, so the
// result outlives the variant.
Bytes ProgramBytesOf(const automation::Variant& value)
{
    return {value.parray->pvData, value.parray->pvData + value.parray->cElements};
}

TEST(ComVariantTest, ByteArraysCrossBothWaysAsCopiesWithLowerBoundZero)
{
    for (const Bytes& bytes : {Bytes{}, Bytes{0x00, 0xB7, 0xFF}})
    {
        SCOPED_TRACE(bytes.size());
        automation::Variant program = ProgramBytes(bytes);
        VARIANT system;
        ASSERT_EQ(comvariant::ToCom(program, system), S_OK);
        EXPECT_EQ(system.vt, VT_ARRAY | VT_UI1);
        EXPECT_EQ(SafeArrayGetDim(system.parray), 1u);
        // Start values that match no expected bound, so a query that wrote nothing would show:
        // three bytes have the upper bound 2, and the empty array has -1, which is why upper
        // starts at -2.
        LONG lower = -1;
        LONG upper = -2;
        SafeArrayGetLBound(system.parray, 1, &lower);
        SafeArrayGetUBound(system.parray, 1, &upper);
        EXPECT_EQ(lower, 0);
        EXPECT_EQ(upper, static_cast<LONG>(bytes.size()) - 1);

        automation::Variant back;
        ASSERT_EQ(comvariant::FromCom(system, back), S_OK);
        EXPECT_EQ(back.vt, automation::VT_BYTE_ARRAY);
        EXPECT_EQ(ProgramBytesOf(back), bytes);
        // Different pointers show that the bytes were copied; with one shared array, the clears
        // below would free it twice.
        EXPECT_NE(back.parray, program.parray);
        VariantClear(&system);
        automation::VariantClear(&back);
        automation::VariantClear(&program);
    }
}

TEST(ComVariantTest, AnArrayWithAnotherLowerBoundOrBehindAReferenceIsRead)
{
    VARIANT shifted = SystemBytes({1, 2, 3}, 5);
    VARIANT reference;
    VariantInit(&reference);
    // The reference owns nothing and points at shifted, so clearing shifted at the end is enough.
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &shifted;
    for (const VARIANT* source :
         {static_cast<const VARIANT*>(&shifted), static_cast<const VARIANT*>(&reference)})
    {
        automation::Variant value;
        ASSERT_EQ(comvariant::FromCom(*source, value), S_OK);
        // The system's indices 5 to 7 have become 0 to 2.
        EXPECT_EQ(value.parray->lLbound, 0);
        EXPECT_EQ(ProgramBytesOf(value), (Bytes{1, 2, 3}));
        automation::VariantClear(&value);
    }
    VariantClear(&shifted);
}

TEST(ComVariantTest, TextsAndNumbersKeepTheirValues)
{
    automation::Variant text;
    text.vt = automation::VT_BSTR;
    text.bstrVal = automation::SysAllocString("Z:\\服务器\\orvanta-sim.exe");
    VARIANT system;
    ASSERT_EQ(comvariant::ToCom(text, system), S_OK);
    // The program's text is narrow and the system's is wide, so ToCom converts it. Taking the
    // length from SysStringLen compares the whole string, not just the part up to a first NUL.
    EXPECT_EQ(std::wstring(system.bstrVal, SysStringLen(system.bstrVal)),
              L"Z:\\服务器\\orvanta-sim.exe");
    automation::Variant back;
    ASSERT_EQ(comvariant::FromCom(system, back), S_OK);
    EXPECT_STREQ(back.bstrVal, text.bstrVal);
    VariantClear(&system);
    automation::VariantClear(&back);
    automation::VariantClear(&text);

    automation::Variant port;
    port.vt = automation::VT_UI4;
    port.ulVal = 65535;
    ASSERT_EQ(comvariant::ToCom(port, system), S_OK);
    EXPECT_EQ(system.vt, VT_UI4);
    EXPECT_EQ(system.ulVal, 65535u);

    VARIANT flag;
    VariantInit(&flag);
    flag.vt = VT_BOOL;
    flag.boolVal = VARIANT_TRUE;
    ASSERT_EQ(comvariant::FromCom(flag, back), S_OK);
    // VARIANT_TRUE is -1 in the system's variant; the program gets a VT_I4 of 1, not the raw
    // value.
    EXPECT_EQ(back.vt, automation::VT_I4);
    EXPECT_EQ(back.lVal, 1);
}

// What the control never passes is refused, and the output stays empty.
TEST(ComVariantTest, OtherKindsAreRefusedAndLeaveTheOutputEmpty)
{
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    VARIANT square;
    VariantInit(&square);
    // The kind reads the same as for a plain byte array, so the array's own dimension count has to
    // give it away.
    square.vt = VT_ARRAY | VT_UI1;
    square.parray = SafeArrayCreate(VT_UI1, 2, bounds);
    SAFEARRAYBOUND line{2, 0};
    VARIANT longs;
    VariantInit(&longs);
    longs.vt = VT_ARRAY | VT_I4;
    longs.parray = SafeArrayCreate(VT_I4, 1, &line);
    VARIANT real;
    VariantInit(&real);
    real.vt = VT_R8;
    real.dblVal = 1.5;

    struct Case
    {
        const char* name;
        const VARIANT* value;
        HRESULT expected;
    };
    const Case cases[] = {
        {"two dimensions", &square, DISP_E_TYPEMISMATCH},
        {"an array of longs", &longs, DISP_E_BADVARTYPE},
        {"a double", &real, DISP_E_BADVARTYPE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        automation::Variant out;
        // A kind set beforehand shows that a refusal resets the output and does not just leave it
        // as it was.
        out.vt = automation::VT_I4;
        EXPECT_EQ(comvariant::FromCom(*c.value, out), c.expected);
        EXPECT_EQ(out.vt, automation::VT_EMPTY);
    }
    VariantClear(&square);
    VariantClear(&longs);

    automation::Variant reference;
    reference.vt = automation::VT_BYREF | automation::VT_VARIANT;
    // Not initialised here, so the VT_EMPTY expected below has to be written by ToCom itself.
    VARIANT out;
    EXPECT_EQ(comvariant::ToCom(reference, out), DISP_E_BADVARTYPE);
    EXPECT_EQ(out.vt, VT_EMPTY);
}

// Exactly a byte array gives its bytes; any other kind, a reference to one
// included, gives none and S_FALSE; an array that is not one dimension of bytes
// cannot be read.
TEST(ComVariantTest, OnlyAByteArrayHasBytesToRead)
{
    VARIANT bytes = SystemBytes({7, 8}, 3);
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_ARRAY | VT_UI1;
    // Points at the parray field of bytes and so borrows its array; it is not cleared at the end.
    reference.pparray = &bytes.parray;
    VARIANT null;
    VariantInit(&null);
    null.vt = VT_NULL;
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I2;
    number.iVal = 2;
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    VARIANT square;
    VariantInit(&square);
    square.vt = VT_ARRAY | VT_UI1;
    square.parray = SafeArrayCreate(VT_UI1, 2, bounds);

    struct Case
    {
        const char* name;
        const VARIANT* value;
        HRESULT expected;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a byte array", &bytes, S_OK, {7, 8}},
        {"a byte array by reference", &reference, S_FALSE, {}},
        {"a null", &null, S_FALSE, {}},
        {"a short", &number, S_FALSE, {}},
        {"two dimensions", &square, DISP_E_TYPEMISMATCH, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A leftover byte shows that a call without bytes to give empties the output as well.
        Bytes read{0xEE};
        // S_FALSE counts as success for SUCCEEDED, so the exact code is compared.
        EXPECT_EQ(comvariant::ReadBytes(*c.value, read), c.expected);
        EXPECT_EQ(read, c.bytes);
    }
    VariantClear(&bytes);
    VariantClear(&square);
}

} // namespace
