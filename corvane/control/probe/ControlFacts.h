#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a control class tells of itself without being driven: its registration,
// its licensing, the interfaces its object gives and the members its type
// information declares. Texts are UTF-8; types are written as in IDL ("BSTR",
// "VARIANT*", "unsigned long").
namespace probe
{

enum class MemberKind
{
    Method,
    PropertyGet,
    PropertyPut,
    PropertyPutRef,
    Property, // a dispinterface property, which takes both a get and a put
};

struct Member
{
    std::int32_t id = 0;
    std::string strName;
    MemberKind kind = MemberKind::Method;
    std::vector<std::string> parameters; // a property's value type for a Property
    std::string strResult = "void";
};

struct InterfaceFacts
{
    std::string strName;
    std::string strIid;
    std::vector<Member> members;
};

// Where type information can come from, in the order the probe asks.
struct TypeSource
{
    std::string strName;   // "IProvideClassInfo", "registered type library", ...
    bool bGives = false;   // whether it gave the class's description
    std::string strDetail; // why not, or what it named (a library's path)
};

struct ServerFile
{
    std::string strPath; // as registered, environment variables expanded
    bool bExists = false;
    std::string strVersion; // the fixed file version "a.b.c.d"; empty without a resource
    std::string strProduct;
    std::string strCompany;
    std::string strDescription;
};

struct Licensing
{
    bool bLicenceVerified = false;     // the machine holds the full licence
    bool bRuntimeKeyAvailable = false; // a key for licensed creation can be had
};

struct ControlFacts
{
    std::string strClassId;
    bool bPlatformHasCom = true;
    bool bRegistered = false;
    std::string strClassName;
    std::optional<ServerFile> inprocServer;
    std::optional<std::string> threadingModel; // empty when the entry gives none
    std::string strLocalServer;                // an out-of-process server, if registered
    std::string strProgId;
    std::string strTypeLibrary; // "{libid} version" as registered

    // From the class factory, once the library could be loaded.
    bool bFactory = false;
    std::optional<Licensing> licensing; // set when the factory is licensed
    bool bCreated = false;
    std::string strNotCreated; // why no factory or no object could be had

    std::vector<std::string> interfaces; // the well-known interfaces the object gives
    std::vector<std::string> miscStatus; // IOleObject's OLEMISC flags by name

    std::vector<TypeSource> typeSources;
    std::optional<InterfaceFacts> dispatch;
    std::optional<InterfaceFacts> events;

    std::vector<std::string> connectionPoints; // the offered interfaces' IIDs
    std::string strDefaultSource;              // IProvideClassInfo2's, if it names one
    std::string strHostEvents;                 // the interface Corvane would advise, empty for none
};

} // namespace probe
