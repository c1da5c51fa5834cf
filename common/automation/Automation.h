#pragma once

#include <cstdint>

// The small automation layer under the service control: type tags of variants
// and the result codes of its operations. Values follow the usual automation
// numbering, so that diagnostics read as an automation programmer expects.
namespace automation
{

using VarType = std::uint16_t;

constexpr VarType VT_EMPTY = 0x0000;
constexpr VarType VT_I4 = 0x0003;
constexpr VarType VT_BSTR = 0x0008;
constexpr VarType VT_VARIANT = 0x000C;
constexpr VarType VT_UI1 = 0x0011;
constexpr VarType VT_UI4 = 0x0013;
constexpr VarType VT_ARRAY = 0x2000;
constexpr VarType VT_BYREF = 0x4000;

// Every payload: a one-dimensional byte array with lower bound 0.
constexpr VarType VT_BYTE_ARRAY = VT_ARRAY | VT_UI1;

using ResultCode = std::int32_t;

constexpr ResultCode RESULT_OK = 0;
constexpr ResultCode RESULT_UNEXPECTED = static_cast<ResultCode>(0x8000FFFF);
constexpr ResultCode RESULT_OUT_OF_MEMORY = static_cast<ResultCode>(0x8007000E);
constexpr ResultCode RESULT_INVALID_ARG = static_cast<ResultCode>(0x80070057);
constexpr ResultCode RESULT_MEMBER_NOT_FOUND = static_cast<ResultCode>(0x80020003);
constexpr ResultCode RESULT_TYPE_MISMATCH = static_cast<ResultCode>(0x80020005);
constexpr ResultCode RESULT_BAD_INDEX = static_cast<ResultCode>(0x8002000B);
constexpr ResultCode RESULT_ARRAY_LOCKED = static_cast<ResultCode>(0x8002000D);
constexpr ResultCode RESULT_BAD_PARAM_COUNT = static_cast<ResultCode>(0x8002000E);

} // namespace automation
