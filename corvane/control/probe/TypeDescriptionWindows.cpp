/*
 * Turns COM type descriptions into the probe's plain members and type texts. ReadClass walks a
 * coclass and picks one interface for dispatch and one for events; ReadInterface lists the
 * functions and properties of each, with ReadFunction and TypeText writing out the signatures.
 * Descriptions borrowed from an ITypeInfo are given back to that same object after their last use,
 * and the results are texts and numbers that hold no COM pointer.
 */
#include "corvane/control/probe/TypeDescription.h"

#include "common/com/ComVariant.h"
#include "common/platform/WideText.h"

#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace probe
{
namespace
{

// Gives the name of one member, or with MEMBERID_NIL that of the type itself. The BSTR belongs to
// the caller, so it is freed once its text is copied. An unreadable name becomes an empty string.
std::string MemberName(ITypeInfo* info, MEMBERID id)
{
    BSTR name = nullptr;
    if (FAILED(info->GetDocumentation(id, &name, nullptr, nullptr, nullptr)))
    {
        return {};
    }
    std::string text = comvariant::FromBstr(name);
    SysFreeString(name);
    return text;
}

// Maps the simple types to their IDL names, and gives null for others so that TypeText can write
// the number instead. VT_INT and VT_I4 keep separate names, "int" and "long", though both are 32
// bits wide.
const char* BaseTypeName(VARTYPE vt)
{
    switch (vt)
    {
    case VT_I1:
        return "char";
    case VT_UI1:
        return "unsigned char";
    case VT_I2:
        return "short";
    case VT_UI2:
        return "unsigned short";
    case VT_I4:
        return "long";
    case VT_UI4:
        return "unsigned long";
    case VT_INT:
        return "int";
    case VT_UINT:
        return "unsigned int";
    case VT_I8:
        return "hyper";
    case VT_UI8:
        return "unsigned hyper";
    case VT_R4:
        return "float";
    case VT_R8:
        return "double";
    case VT_CY:
        return "CURRENCY";
    case VT_DATE:
        return "DATE";
    case VT_BSTR:
        return "BSTR";
    case VT_DISPATCH:
        return "IDispatch*";
    case VT_ERROR:
        return "SCODE";
    case VT_BOOL:
        return "VARIANT_BOOL";
    case VT_VARIANT:
        return "VARIANT";
    case VT_UNKNOWN:
        return "IUnknown*";
    case VT_DECIMAL:
        return "DECIMAL";
    case VT_VOID:
        return "void";
    case VT_HRESULT:
        return "HRESULT";
    case VT_LPSTR:
        return "LPSTR";
    case VT_LPWSTR:
        return "LPWSTR";
    default:
        return nullptr;
    }
}

// A type as IDL writes it; an alias as the type it stands for.
std::string TypeText(ITypeInfo* info, const TYPEDESC& desc)
{
    switch (desc.vt)
    {
    case VT_PTR:
        // Each pointer level adds one star around what it points to: VT_PTR to VT_VARIANT gives
        // "VARIANT*".
        return TypeText(info, *desc.lptdesc) + "*";
    case VT_SAFEARRAY:
        return "SAFEARRAY(" + TypeText(info, *desc.lptdesc) + ")";
    case VT_CARRAY:
        return TypeText(info, desc.lpadesc->tdescElem) + "[]";
    case VT_USERDEFINED:
    {
        ComPtr<ITypeInfo> referenced;
        if (FAILED(info->GetRefTypeInfo(desc.hreftype, &referenced)))
        {
            return "an unreadable type";
        }
        TYPEATTR* pAttr = nullptr;
        std::string text = MemberName(referenced.Get(), MEMBERID_NIL);
        if (SUCCEEDED(referenced->GetTypeAttr(&pAttr)))
        {
            if (pAttr->typekind == TKIND_ALIAS)
            {
                // The alias is resolved against the type information that declares it, because a
                // type reference is meaningful only there. OLE_COLOR thus comes out as "unsigned
                // long". The description lies inside pAttr, so this has to happen before the
                // release below.
                text = TypeText(referenced.Get(), pAttr->tdescAlias);
            }
            else if (pAttr->typekind == TKIND_DISPATCH || pAttr->typekind == TKIND_INTERFACE)
            {
                text += "*";
            }
            referenced->ReleaseTypeAttr(pAttr);
        }
        return text;
    }
    default:
        break;
    }
    const char* pszName = BaseTypeName(desc.vt);
    return pszName != nullptr ? pszName : "VARTYPE " + std::to_string(desc.vt);
}

// A function description carries exactly one of these values, so they can be switched on although
// they are defined as bits. A property that can be read and written has two descriptions and
// becomes two members with the same id.
MemberKind KindOf(INVOKEKIND kind)
{
    switch (kind)
    {
    case INVOKE_PROPERTYGET:
        return MemberKind::PropertyGet;
    case INVOKE_PROPERTYPUT:
        return MemberKind::PropertyPut;
    case INVOKE_PROPERTYPUTREF:
        return MemberKind::PropertyPutRef;
    default:
        return MemberKind::Method;
    }
}

// Writes the signature as a dispatch caller sees it: a return value declared as an [out, retval]
// pointer is moved from the parameters to the result.
Member ReadFunction(ITypeInfo* info, const FUNCDESC& desc)
{
    Member member;
    member.id = desc.memid;
    member.kind = KindOf(desc.invkind);
    member.strName = MemberName(info, desc.memid);
    member.strResult = desc.elemdescFunc.tdesc.vt == VT_HRESULT
                           ? "void" // a dual interface's status, which dispatch does not hand on
                           : TypeText(info, desc.elemdescFunc.tdesc);
    for (SHORT i = 0; i < desc.cParams; ++i)
    {
        const ELEMDESC& param = desc.lprgelemdescParam[i];
        if ((param.paramdesc.wParamFlags & PARAMFLAG_FRETVAL) != 0 && param.tdesc.vt == VT_PTR)
        {
            // Takes the type behind the pointer, so a retval parameter "long*" gives the result
            // "long". It replaces the "void" set for the HRESULT, and the parameter is not listed.
            member.strResult = TypeText(info, *param.tdesc.lptdesc);
            continue;
        }
        member.parameters.push_back(TypeText(info, param.tdesc));
    }
    return member;
}

} // namespace

// The text form has 38 characters with its braces, plus a terminator, which fits in 40.
std::string GuidText(REFGUID guid)
{
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return Utf8FromWide(text);
}

// Gives empty facts when the type's attributes cannot be read. A function or property whose
// description fails is skipped, and the rest are still listed.
InterfaceFacts ReadInterface(ITypeInfo* info)
{
    InterfaceFacts facts;
    TYPEATTR* pAttr = nullptr;
    if (FAILED(info->GetTypeAttr(&pAttr)))
    {
        return facts;
    }
    facts.strName = MemberName(info, MEMBERID_NIL);
    facts.strIid = GuidText(pAttr->guid);
    if (pAttr->typekind == TKIND_INTERFACE && (pAttr->wTypeFlags & TYPEFLAG_FDUAL) != 0)
    {
        HREFTYPE dispatchSide = 0;
        ComPtr<ITypeInfo> dispatchInfo;
        // Index -1 asks a dual interface for its dispinterface. That one has the kind
        // TKIND_DISPATCH, so the call below does not recurse again. If it cannot be had, the loop
        // goes on with the members as the interface itself declares them.
        if (SUCCEEDED(info->GetRefTypeOfImplType(-1, &dispatchSide)) &&
            SUCCEEDED(info->GetRefTypeInfo(dispatchSide, &dispatchInfo)))
        {
            // Released before the early return, which would otherwise skip the release at the end.
            info->ReleaseTypeAttr(pAttr);
            return ReadInterface(dispatchInfo.Get());
        }
    }
    for (UINT i = 0; i < pAttr->cFuncs; ++i)
    {
        FUNCDESC* pFunc = nullptr;
        if (FAILED(info->GetFuncDesc(i, &pFunc)))
        {
            continue;
        }
        // IUnknown's and IDispatch's own members, listed by a dual interface.
        if ((pFunc->wFuncFlags & FUNCFLAG_FRESTRICTED) == 0)
        {
            facts.members.push_back(ReadFunction(info, *pFunc));
        }
        info->ReleaseFuncDesc(pFunc);
    }
    for (UINT i = 0; i < pAttr->cVars; ++i)
    {
        VARDESC* pVar = nullptr;
        if (FAILED(info->GetVarDesc(i, &pVar)))
        {
            continue;
        }
        // Keeps the properties reached through dispatch and leaves out constants and other
        // variables. The value type goes into parameters and the result stays empty, as one entry
        // stands for both get and put.
        if (pVar->varkind == VAR_DISPATCH)
        {
            facts.members.push_back({pVar->memid,
                                     MemberName(info, pVar->memid),
                                     MemberKind::Property,
                                     {TypeText(info, pVar->elemdescVar.tdesc)},
                                     {}});
        }
        info->ReleaseVarDesc(pVar);
    }
    info->ReleaseTypeAttr(pAttr);
    return facts;
}

// Makes two passes over the implemented interfaces. With a plain interface first and a default one
// second, the first pass takes the second for dispatch and the next pass finds the slot filled.
// Without any default, the second pass takes the first readable one.
void ReadClass(ITypeInfo* coclass, ControlFacts& facts)
{
    TYPEATTR* pAttr = nullptr;
    if (FAILED(coclass->GetTypeAttr(&pAttr)))
    {
        return;
    }
    const UINT count = pAttr->cImplTypes;
    coclass->ReleaseTypeAttr(pAttr);
    // Those marked default first, then any other where none is.
    for (const bool bDefaultOnly : {true, false})
    {
        for (UINT i = 0; i < count; ++i)
        {
            INT flags = 0;
            HREFTYPE reference = 0;
            ComPtr<ITypeInfo> implemented;
            // The flags are read first since the default test needs them. In the second pass that
            // test is off, so default interfaces come round again and are stopped by the filled
            // slot.
            if (FAILED(coclass->GetImplTypeFlags(i, &flags)) ||
                (bDefaultOnly && (flags & IMPLTYPEFLAG_FDEFAULT) == 0) ||
                FAILED(coclass->GetRefTypeOfImplType(i, &reference)) ||
                FAILED(coclass->GetRefTypeInfo(reference, &implemented)))
            {
                continue;
            }
            std::optional<InterfaceFacts>& slot =
                (flags & IMPLTYPEFLAG_FSOURCE) != 0 ? facts.events : facts.dispatch;
            // A filled slot is left alone, whether an earlier round filled it or the caller did
            // before the call.
            if (!slot)
            {
                slot = ReadInterface(implemented.Get());
            }
        }
    }
}

} // namespace probe
