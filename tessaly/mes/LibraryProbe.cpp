#include "tessaly/mes/LibraryProbe.h"

#include "common/pe/PeImage.h"
#include "common/platform/ForeignCall.h"
#include "common/platform/SharedLibrary.h"
#include "common/platform/Utf8Path.h"
#include "tessaly/mes/BrenlowApi.h"

#include <algorithm>
#include <filesystem>

namespace
{

constexpr int kProbeResultSize = 64;

// The forms of one name that an export list holds, exact or with another number of
// argument bytes ("name@M", "_name@M").
std::vector<std::string> FormsIn(const std::vector<std::string>& names, const std::string& name)
{
    std::vector<std::string> found;
    for (const std::string& exported : names)
    {
        for (const std::string& prefix : {name + "@", "_" + name + "@"})
        {
            if (exported == name || exported == "_" + name || exported.rfind(prefix, 0) == 0)
            {
                found.push_back(exported);
                break;
            }
        }
    }
    return found;
}

void ReadFile(LibraryProbeReport& report, std::optional<PeImage>& image)
{
    std::string error;
    image = ReadPeImage(PathFromUtf8(report.path), &error);
    if (!image)
    {
        report.fileNote = kConventionsDiffer ? "not read: " + error
                                             : "not read: the library is no Windows file here";
        if (kConventionsDiffer)
        {
            report.mismatches.push_back("The library file is no Windows library: " + error + ".");
        }
        return;
    }
    report.machine = MachineName(image->machine);
    report.machineIsX86 = image->machine == kMachineI386;
    if (!image->fileVersion.empty())
    {
        report.fileVersion = image->fileVersion;
    }
    if (!report.machineIsX86)
    {
        report.mismatches.push_back("The library is built for " + report.machine +
                                    ", not for 32-bit x86: the program cannot load it.");
    }
}

void FindExports(LibraryProbeReport& report, ModuleHandle module,
                 const std::optional<PeImage>& image, CallConvention& fromNames,
                 std::string& namedBy)
{
    for (const BrenlowFunction& function : BrenlowFunctions())
    {
        LibraryProbeReport::Export entry{function.exportedName, {}};
        for (const ExportForm& form : ExportForms(function.exportedName, function.argumentBytes))
        {
            const bool there = module
                                   ? ResolveFunction(module, form.name.c_str()) != nullptr
                                   : image && std::count(image->exportedNames.begin(),
                                                         image->exportedNames.end(), form.name) > 0;
            if (there)
            {
                entry.exportedAs = form.name;
                if (fromNames == CallConvention::Unknown &&
                    form.convention != CallConvention::Unknown)
                {
                    fromNames = form.convention;
                    namedBy = form.name;
                }
                break;
            }
        }
        if (entry.exportedAs.empty())
        {
            const std::vector<std::string> others =
                image ? FormsIn(image->exportedNames, function.exportedName)
                      : std::vector<std::string>{};
            report.mismatches.push_back(
                others.empty() ? function.exportedName + std::string(" is not exported.")
                               : function.exportedName + std::string(" is exported only as ") +
                                     others.front() + ", whose arguments differ from the " +
                                     std::to_string(function.argumentBytes) +
                                     " bytes that the program passes.");
        }
        report.exports.push_back(entry);
    }
}

// What the stack pointer shows over one VX_GetResult into a buffer of the probe's.
CallConvention ConventionFromCall(ModuleHandle module, const std::string& exportedAs)
{
    ForeignBinding binding;
    binding.Reset(CallConvention::Unknown);
    ForeignFunction<int(char*, int)> getResult;
    getResult.Bind(ResolveFunction(module, exportedAs.c_str()), &binding, "VX_GetResult");
    char buffer[kProbeResultSize] = {};
    getResult(buffer, kProbeResultSize);
    return binding.Learned();
}

} // namespace

LibraryProbeReport ProbeLibrary(const std::string& serverFolder)
{
    LibraryProbeReport report;
    report.path = MesLibraryPath(serverFolder);
    std::error_code ignored;
    report.fileFound = std::filesystem::is_regular_file(PathFromUtf8(report.path), ignored);
    if (!report.fileFound)
    {
        report.mismatches.push_back("There is no library file " + report.path + ".");
        report.convention = "unknown";
        report.conventionSource = "no library";
        return report;
    }

    std::optional<PeImage> image;
    ReadFile(report, image);
    if (const auto dependencies = FileDependencies(report.path))
    {
        report.dependencies.emplace();
        for (const LibraryDependency& dependency : *dependencies)
        {
            report.dependencies->push_back({dependency.name, dependency.found});
            if (!dependency.found)
            {
                report.mismatches.push_back("The library needs " + dependency.name +
                                            ", which is not found beside it or on the system.");
            }
        }
    }

    int errorCode = 0;
    std::string missing;
    ModuleHandle module = LoadSharedLibrary(report.path, &errorCode, &missing);
    report.loaded = module != nullptr;
    if (!report.loaded)
    {
        report.loadError = "error code " + std::to_string(errorCode) +
                           (missing.empty() ? std::string() : ", missing: " + missing);
        report.mismatches.insert(report.mismatches.begin(),
                                 "The library cannot be loaded (" + report.loadError + ").");
    }

    CallConvention convention = CallConvention::Unknown;
    std::string namedBy;
    if (module || image)
    {
        FindExports(report, module, image, convention, namedBy);
    }
    if (!kConventionsDiffer)
    {
        report.convention = "single";
        report.conventionSource = "a single convention on this platform";
    }
    else if (convention != CallConvention::Unknown)
    {
        report.convention = ConventionName(convention);
        report.conventionSource = "the decorated name " + namedBy;
    }
    else
    {
        const LibraryProbeReport::Export& getResult = *std::find_if(
            report.exports.begin(), report.exports.end(),
            [](const LibraryProbeReport::Export& e) { return e.name == "VX_GetResult"; });
        if (module && !getResult.exportedAs.empty())
        {
            report.convention = ConventionName(ConventionFromCall(module, getResult.exportedAs));
            report.conventionSource = "the stack pointer's change over one VX_GetResult call";
        }
        else
        {
            report.convention = "unknown";
            report.conventionSource = "neither the names nor a call could tell";
        }
    }
    ReleaseSharedLibrary(module);
    return report;
}
