#pragma once

#include <oaidl.h>

// The stand-in's type library (orvanta-control.idl), embedded in its own file: the
// class's description that IProvideClassInfo gives, registered beside the class.
namespace standin
{

// {CBFA0C32-0C60-45E2-B303-0CEEF1181D3C}, version 1.0.
inline constexpr GUID kTypeLibId = {
    0xCBFA0C32, 0x0C60, 0x45E2, {0xB3, 0x03, 0x0C, 0xEE, 0xF1, 0x18, 0x1D, 0x3C}};
inline constexpr WORD kTypeLibMajor = 1;
inline constexpr WORD kTypeLibMinor = 0;
inline constexpr const wchar_t* kTypeLibVersion = L"1.0";

// The coclass's type information, read from this library's file.
HRESULT ClassTypeInfo(ITypeInfo** ppInfo);
// Registers the library (and the interfaces it describes) under HKEY_CLASSES_ROOT.
HRESULT RegisterTypeLibrary();
// Removes that registration; S_OK also when there was none.
HRESULT UnregisterTypeLibrary();

} // namespace standin
